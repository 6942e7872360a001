#include <iostream>

#include "runtime/common/archive_probe.h"

int wmain() { return lumarin::runArchiveProbe(std::cout, std::cerr); }
