#pragma once

#include "award.h"

#include <array>

namespace award {

// The award table as the window's stored layout carries it, copied from there by the build,
// for whatever needs the table without building the window.
extern const std::array<QStringView, tableLines> storedTable;

} // namespace award
