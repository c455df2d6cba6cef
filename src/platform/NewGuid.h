// New GUIDs for files the library writes.
#pragma once

#include <krocaptioning/Platform>

namespace krocore {

// A random GUID (RFC 4122 version 4) from the system's random device.
Guid MakeRandomGuid();

}  // namespace krocore
