// The embedded faces for drawing tests.
#pragma once

#include <array>
#include <memory>

struct FaceSource;

// The three embedded faces (regular, bold, mono), made once for the whole test run.
const std::array<std::shared_ptr<FaceSource>, 3>& testFaceSources();
