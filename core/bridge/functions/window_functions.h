// Host functions: window.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class WindowFunctions {
 public:
  explicit WindowFunctions(BridgeContext& context) : context_(context) {}

  void getStyle(HostCall& call);  // window.getStyle
  void setStyle(HostCall& call);  // window.setStyle
  void getState(HostCall& call);  // window.getState
  void setState(HostCall& call);  // window.setState
  void getTitle(HostCall& call);  // window.getTitle
  void setTitle(HostCall& call);  // window.setTitle
  void getZoom(HostCall& call);  // window.getZoom
  void setZoom(HostCall& call);  // window.setZoom
  void getSize(HostCall& call);  // window.getSize
  void setSize(HostCall& call);  // window.setSize
  void getBorder(HostCall& call);  // window.getBorder
  void setBorder(HostCall& call);  // window.setBorder

 private:
  BridgeContext& context_;
};

}  // namespace lumarin
