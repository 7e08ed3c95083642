#pragma once

class TfrmPrincipal;

// Prepara la ventana principal para un lector de pantalla: nombres y descripciones de
// campos, botones, lista y panel de espera, y el orden del tabulador de los botones a la
// lista. Se llama al crear la ventana, antes de mostrarla.
void PreparaAccesibilidad(TfrmPrincipal* Ventana);
