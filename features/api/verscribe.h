// The export of Verscribe.dll, which knows what each firmware of the VSK loggers can do.
#pragma once

#include <cstdint>

// Looks up an identity such as "V212" in the file Verscribe.DEF beside the library. The name is cut to fit its buffer.
// Returns 0 when the file has a feature mask for the identity; otherwise 1, with the features 0.
extern "C" int Verscribe_Features(const char* identity, std::uint32_t* features, char* name, int nameSize);
