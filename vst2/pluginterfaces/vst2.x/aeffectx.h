// Extended VST 2.4 interface: fst-dev keeps everything in one header, which
// aeffect.h reads with our additions.
#pragma once

#include "aeffect.h"
