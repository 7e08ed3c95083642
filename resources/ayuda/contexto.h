/* Defines one numeric identifier, a preprocessor constant with the value 1. */
#define IDH_INICIO 1
