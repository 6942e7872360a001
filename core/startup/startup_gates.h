// The two checks that can end start-up after the identity is known: the password prompt and the
// single-instance gate.
#pragma once
#include <optional>
#include <string>

#include "core/settings/ini_store.h"
#include "core/startup/launch_args.h"

namespace lumarin {

// The password the prompt asks for, or nullopt when no prompt shows: App.Password is empty, or
// the first argument is AppId.
std::optional<std::string> passwordToAsk(const IniStore& settings, const LaunchArgs& launch);

// Whether the process takes part in the gate at all: App.AllowInstances is false.
bool usesInstanceGate(const IniStore& settings);

// Whether the process goes on at the gate: nothing else holds it, or it is the child-window form.
bool passesInstanceGate(bool anotherInstanceRuns, const LaunchArgs& launch);

}  // namespace lumarin
