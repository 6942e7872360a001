#include "runtime/common/archive_probe.h"

#include <exception>

#include "core/archive/exe_utils.h"
#include "core/messages/localized_messages.h"
#include "core/settings/load_settings.h"
#include "core/startup/app_identity.h"

namespace lumarin {

int runArchiveProbe(std::ostream& out, std::ostream& err) {
  try {
    ExeUtils exe(ports::executablePath());
    if (!exe.ExeHasAttachedStub()) {
      err << GetLocalizedMessage(MsgErrorTitle) << ": " << GetLocalizedMessage(MsgInvalidApplication) << "\n";
      return 0;
    }
    ZipArchive archive = openAttachedArchive(exe);
    IniStore settings;
    LoadSettings(archive, settings);
    AppIdentity identity = readAppIdentity(settings);
    if (!identity.complete()) return 0;
    out << "AppId=" << identity.AppId << "\nAppName=" << identity.AppName << "\nAppDirName=" << identity.AppDirName
        << "\nAppIndexHtml=" << identity.AppIndexHtml << "\nentries=" << archive.entries().size() << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace lumarin
