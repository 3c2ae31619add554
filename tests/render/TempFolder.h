#pragma once
// The tests' one temporary folder is tests/support/TempFolder.h; this name
// stays only while tests/scenes still includes it.
#include "tests/support/TempFolder.h"

using testsupport::TempFolder;
