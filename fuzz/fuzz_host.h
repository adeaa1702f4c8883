#pragma once
// What the fuzz targets share: the host as the host program sets it up (the object plug-in
// loaded, start-up broadcast), a scratch folder for inputs that the host reads from files,
// and a clean scene after every input.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_host {

// Starts the host once per process.
void Start();
// Writes the input as a file of the scratch folder; its path.
std::string WriteInput(const char* name, const uint8_t* data, size_t size);
// Drops the scene, the undo records and the log the input left.
void Reset();

}  // namespace fuzz_host
