// Host functions: window.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class WindowFunctions {
 public:
  explicit WindowFunctions(BridgeContext& context) : context_(context) {}

  void getStyle(HostCall& call);  // 60001 window.getStyle
  void setStyle(HostCall& call);  // 60002 window.setStyle
  void getState(HostCall& call);  // 60003 window.getState
  void setState(HostCall& call);  // 60004 window.setState
  void getTitle(HostCall& call);  // 60005 window.getTitle
  void setTitle(HostCall& call);  // 60006 window.setTitle
  void getZoom(HostCall& call);  // 60007 window.getZoom
  void setZoom(HostCall& call);  // 60008 window.setZoom
  void getSize(HostCall& call);  // 60009 window.getSize
  void setSize(HostCall& call);  // 60010 window.setSize
  void getBorder(HostCall& call);  // 60011 window.getBorder
  void setBorder(HostCall& call);  // 60012 window.setBorder

 private:
  BridgeContext& context_;
};

}  // namespace lumarin
