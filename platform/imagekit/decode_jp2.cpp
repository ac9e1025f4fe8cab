// JPEG-2000 through OpenJPEG, as a JP2 file or a bare codestream (told apart by their
// first bytes). One component: grey; three: red, green, blue; four: with alpha. Samples
// of other precisions are scaled to 8 bits; all components must have the picture's size.
#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "platform/imagekit/kit_internal.h"

namespace imagekit {
namespace {

// Hands OpenJPEG up to `length` bytes from the memory stream. A read of zero bytes is reported as
// (OPJ_SIZE_T)-1, which is how OpenJPEG learns that the stream has ended.
OPJ_SIZE_T Read(void* target, OPJ_SIZE_T length, void* user) {
  const std::size_t n = static_cast<MemoryStream*>(user)->Read(target, static_cast<std::size_t>(length));
  return n == 0 ? static_cast<OPJ_SIZE_T>(-1) : n;
}
// Moves forward relative to the current position. A negative count, or a target that
// MemoryStream::SeekTo refuses, returns -1 so OpenJPEG treats the skip as failed.
OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
  auto* source = static_cast<MemoryStream*>(user);
  if (count < 0 || !source->SeekTo(source->pos + static_cast<std::uint64_t>(count))) return -1;
  return count;
}
// Absolute seek. A negative offset is refused before it is converted to an unsigned value.
OPJ_BOOL SeekTo(OPJ_OFF_T offset, void* user) {
  return offset >= 0 && static_cast<MemoryStream*>(user)->SeekTo(static_cast<std::uint64_t>(offset)) ? OPJ_TRUE
                                                                                                     : OPJ_FALSE;
}

// Signed samples are shifted up by half their range, then clamped to 0..max. For example, with
// prec 12: max is 4095, and v 2048 gives (2048*255+2047)/4095 = 128. At 16 bits, v*255 still fits
// in an int.
std::uint8_t Sample(const opj_image_comp_t& c, std::size_t i) {
  int v = c.data[i] + (c.sgnd ? 1 << (c.prec - 1) : 0);
  const int max = (1 << c.prec) - 1;
  v = std::clamp(v, 0, max);
  return static_cast<std::uint8_t>(c.prec == 8 ? v : (v * 255 + max / 2) / max);
}

// Checks every component against the first one's size before writing, because the pixel loop reads
// count samples from each component.
bool Copy(const opj_image_t* image, KitImage& out) {
  const int n = static_cast<int>(image->numcomps);
  if (n != 1 && n != 3 && n != 4) return false;
  const opj_image_comp_t* c = image->comps;
  if (!SizeAllowed(c[0].w, c[0].h)) return false;
  for (int k = 0; k < n; ++k)
    if (c[k].w != c[0].w || c[k].h != c[0].h || c[k].data == nullptr || c[k].prec < 1 || c[k].prec > 16) return false;
  out.width = static_cast<int>(c[0].w), out.height = static_cast<int>(c[0].h);
  out.alphaValid = n == 4;
  AddFrame(out, out.alphaValid);
  KitFrame& frame = out.frames[0];
  const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
  for (std::size_t i = 0; i < count; ++i) {
    // Output is blue, green, red, so ch 0 takes c[2] and ch 2 takes c[0]. A grey picture repeats
    // c[0] in all three channels.
    for (int ch = 0; ch < 3; ++ch) frame.pixels[i * 3 + ch] = Sample(c[n == 1 ? 0 : 2 - ch], i);
    if (n == 4) frame.alpha[i] = Sample(c[3], i);
  }
  return true;
}

}  // namespace

// A JP2 file must start with kJp2Box and a bare codestream with kCodestream; anything else is
// refused before OpenJPEG is set up.
bool DecodeJp2(const std::uint8_t* data, std::size_t size, KitImage& out) {
  static const std::uint8_t kJp2Box[4] = {0, 0, 0, 12};
  static const std::uint8_t kCodestream[4] = {0xFF, 0x4F, 0xFF, 0x51};
  if (size < 12) return false;
  const bool jp2 = std::memcmp(data, kJp2Box, 4) == 0;
  if (!jp2 && std::memcmp(data, kCodestream, 4) != 0) return false;
  // The stream keeps only a pointer to `source` and has no free function, so `source` must outlive
  // the stream.
  MemoryStream source{data, size};
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
  opj_stream_set_user_data(stream, &source, nullptr);
  opj_stream_set_user_data_length(stream, size);
  opj_stream_set_read_function(stream, Read);
  opj_stream_set_skip_function(stream, Skip);
  opj_stream_set_seek_function(stream, SeekTo);
  opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* image = nullptr;
  // The header's size is checked before opj_decode allocates the samples. Each step runs only if
  // the previous one succeeded.
  bool ok = opj_setup_decoder(codec, &parameters) && opj_read_header(stream, codec, &image) && image != nullptr &&
            SizeAllowed(image->x1 - image->x0, image->y1 - image->y0) && opj_decode(codec, stream, image) &&
            opj_end_decompress(codec, stream);
  ok = ok && Copy(image, out);
  // The image, codec and stream are released on every path, whether or not decoding worked.
  if (image) opj_image_destroy(image);
  opj_destroy_codec(codec);
  opj_stream_destroy(stream);
  return ok;
}

}  // namespace imagekit
