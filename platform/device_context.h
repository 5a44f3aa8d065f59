// device_context.h -- the device context's record, for the back-ends that
// stand in for Win32 (linux/, web/) and the bitmap conversion they share
// (dib_convert.cpp). Not for use outside platform/.
#pragma once

#include "platform/platform.h"

// Each back-end defines its own window record.
struct LayerWindow;

// A window's drawing surface, or, with window none, a memory device context
// that holds a selected bitmap (dib_convert.cpp).
struct LayerDeviceContext {
    LayerWindow* window;
    HGDIOBJ selected;
};
