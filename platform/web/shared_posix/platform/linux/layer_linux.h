// The Linux back-end's POSIX file calls and bitmap conversion
// (../linux/files_posix.cpp, ../linux/dib_convert.cpp) serve the page too.
// For them this header stands in for the Linux back-end's own: they need
// only the device context's record, which the web back-end gives.
#pragma once

#include "platform/web/layer_web.h"
