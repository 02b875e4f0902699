// The character set moved to platform/cp437; tools that name it here still find it.
#pragma once

#include "platform/cp437/cp437.h"
