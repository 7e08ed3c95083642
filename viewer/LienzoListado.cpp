/*
 * Defines the abstract canvas's virtual destructor out of line, with default behaviour.
 */
#include "LienzoListado.h"

TLienzoListado::~TLienzoListado() = default;
