#include "runtime/linux/browser/body_stream.h"

#include <algorithm>

namespace {

struct LumarinBodyStream {
  GInputStream parent;
  std::shared_ptr<lumarin::ResponseBody>* body;  // null once closed
};

struct LumarinBodyStreamClass {
  GInputStreamClass parent;
};

G_DEFINE_TYPE(LumarinBodyStream, lumarin_body_stream, G_TYPE_INPUT_STREAM)

LumarinBodyStream* self(GInputStream* stream) { return reinterpret_cast<LumarinBodyStream*>(stream); }

// GIO runs one operation at a time on a stream; asynchronous reads call this on a worker thread.
gssize readBody(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
  auto* body = self(stream)->body;
  if (!body) return 0;
  const lumarin::BodyRead read =
      (*body)->read({static_cast<std::uint8_t*>(buffer), std::min<gsize>(count, G_MAXSSIZE)});
  if (read.failed()) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, read.failure.c_str());
    return -1;
  }
  return static_cast<gssize>(read.count);
}

gboolean closeBody(GInputStream* stream, GCancellable*, GError**) {
  delete self(stream)->body;
  self(stream)->body = nullptr;
  return TRUE;
}

void finalizeBody(GObject* object) {
  delete self(G_INPUT_STREAM(object))->body;
  G_OBJECT_CLASS(lumarin_body_stream_parent_class)->finalize(object);
}

void lumarin_body_stream_class_init(LumarinBodyStreamClass* type) {
  G_OBJECT_CLASS(type)->finalize = finalizeBody;
  G_INPUT_STREAM_CLASS(type)->read_fn = readBody;
  G_INPUT_STREAM_CLASS(type)->close_fn = closeBody;
}

void lumarin_body_stream_init(LumarinBodyStream* stream) { stream->body = nullptr; }

}  // namespace

namespace lumarin {

GInputStream* newBodyInputStream(std::shared_ptr<ResponseBody> body) {
  auto* stream = static_cast<LumarinBodyStream*>(g_object_new(lumarin_body_stream_get_type(), nullptr));
  stream->body = new std::shared_ptr<ResponseBody>(std::move(body));
  return G_INPUT_STREAM(stream);
}

}  // namespace lumarin
