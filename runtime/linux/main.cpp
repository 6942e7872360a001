#include <iostream>

#include "runtime/common/archive_probe.h"

int main() { return lumarin::runArchiveProbe(std::cout, std::cerr); }
