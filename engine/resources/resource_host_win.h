// The resource manager's Windows host: the message box, WM_QUIT and the process end.
#pragma once

#include "engine/resources/resource_manager.h"

namespace engine {

class WindowsResourceHost : public ResourceHost {
 public:
  void ShowMessage(const std::string& text) override;
  void PostQuit() override;
  void EndProcess(int exitCode) override;
};

// Makes the process's manager use the Windows host and lets the image kit play metafiles.
void InstallWindowsResourceHost();

}  // namespace engine
