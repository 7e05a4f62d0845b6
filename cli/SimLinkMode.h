#pragma once

#include <QString>

#include <optional>
#include <string>

class FrameReporter;
class StopSignals;

// Returns where orvix-sim makes its link unless told; empty where the system has no
// pseudo-terminals (Windows). Never throws but for lack of memory.
std::string DefaultSimLink();
// Plays the controller on a pseudo-terminal of its own, linked at link (the default link when
// none), reporting every frame until a stop signal. Throws std::runtime_error (std::system_error)
// when the line or the link cannot be had, or on a system without pseudo-terminals.
void PlayOnLink(const std::optional<QString>& link, FrameReporter& reporter,
                const StopSignals& stop);
