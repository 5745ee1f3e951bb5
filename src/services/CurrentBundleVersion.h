#pragma once
// The configuration version of this build: only remote entries "1927_..." belong to it.
namespace CurrentBundleVersion {
inline constexpr const char* version = "1927";
}
