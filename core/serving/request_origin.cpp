#include "core/serving/request_origin.h"

#include "core/bridge/sender_check.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string_view withoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

bool isOfOrigin(std::string_view address, std::string_view origin) {
  // blob:<origin>/<id> belongs to the origin that made it.
  if (startsWithIgnoreCase(address, "blob:")) address.remove_prefix(5);
  const std::string found = documentOrigin(address);
  return !found.empty() && found == asciiLowerCopy(origin);
}

bool inheritsItsOrigin(std::string_view address) {
  const std::string_view document = withoutFragment(address.substr(0, address.find('?')));
  return equalsIgnoreAsciiCase(document, "about:srcdoc") || equalsIgnoreAsciiCase(document, "about:blank");
}

}  // namespace

bool mayReadAppAddress(std::string_view requestAddress, const AppRequestSender& sender, std::string_view appOrigin) {
  if (sender.origin && !isOfOrigin(*sender.origin, appOrigin)) return false;
  if (sender.referrer && !inheritsItsOrigin(*sender.referrer) && !isOfOrigin(*sender.referrer, appOrigin)) return false;
  if (!sender.topDocument.empty() && !isOfOrigin(sender.topDocument, appOrigin) &&
      withoutFragment(sender.topDocument) != withoutFragment(requestAddress)) {
    return false;
  }
  return true;
}

}  // namespace lumarin
