#pragma once

#include <QtGlobal>

// Registers the compiled pictures and icons; call once before the first one is loaded.
// Needed because they live in a static library, whose registration would otherwise be
// left out by the linker.
inline void initBrackenfoldResources() {
    Q_INIT_RESOURCE(resources);
}
