// Every message text and caption of the storage engine, as CP1251 bytes.
//
// Texts are written in UTF-8 here and converted while compiling (see
// common/cp1251_literal.h); what reaches the message sink is byte for byte
// the text below. Texts with placeholders are printf formats; they are
// formatted with formatMessage (storage/engine/error_box.h), which cuts at the
// message buffer's size.
//
// Sections follow the parts of the engine; add a message to the section of
// the code that raises it.
#pragma once

#include "common/cp1251_literal.h"

namespace zul::msg {
using dbe::operator""_cp1251;

// ---- Arenas ---------------------------------------------------------------
inline const char *const kLowMemory = "Недостаточно памяти - нужно увеличить файл подкачки"_cp1251;
inline const char *const kLowMemoryCaption = "Внимание ошибка!"_cp1251;

// ---- Engine start and stop, configuration ---------------------------------

// ---- Dictionary page store ------------------------------------------------

// ---- Dictionary services --------------------------------------------------

// ---- Tables, pools and the loader -----------------------------------------

// ---- Statement language ---------------------------------------------------

}  // namespace zul::msg
