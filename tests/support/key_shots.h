// The virtual platform keeping a copy of the screen's text at every key read
// (to see the stops and pause boxes a report waits at) and running a test's
// routine there first (what another program does while the user looks at a
// pause).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"

namespace keyshots {

class KeyShotPlatform : public dbkit::platform::VirtualPlatform {
 public:
  int read_key() override {
    screens_at_keys.push_back(screen_text());
    if (at_key) at_key(static_cast<int>(screens_at_keys.size()));
    return VirtualPlatform::read_key();
  }
  std::vector<std::string> screens_at_keys;
  std::function<void(int read)> at_key;  // given the count of reads so far
};

}  // namespace keyshots
