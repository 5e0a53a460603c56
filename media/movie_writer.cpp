/*
 * Turns pictures into a movie file with FFmpeg. open() checks the settings, then start() builds
 * the chain: temporary file, container, encoder, I/O buffer, picture converter, header. Each
 * addFrame fits the picture to the movie's size, converts it into the one reused frame and sends
 * it to the encoder, whose packets go through the muxer and the two I/O callbacks into the
 * MovieFile. finish() drains the encoder, writes the trailer and puts the file in the target's
 * place. The first failure is remembered and stops further frames, but finish() still closes what
 * was written.
 */
#include "media/movie_writer.h"

#include "media/gif_palette.h"
#include "media/movie_file.h"
#include "simulation/file_paths.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {
constexpr int kIoBufferBytes = 64 * 1024;
// Room kept on the disk past the end of the movie, so that a disk that fills up still takes the
// movie's closing index and the frame being written: a base, a little per frame for the index,
// and a whole frame uncompressed.
constexpr int64_t kRoomBase = 256 * 1024;
constexpr int64_t kRoomPerFrame = 64;

struct Codec {
  const char* encoder;  ///< preferred encoder, by name
  AVCodecID id;         ///< any encoder of the codec when that one is missing
  const char* muxer;
  AVPixelFormat pixels;
};

Codec codecFor(MovieFormat format) {
  switch (format) {
    case MovieFormat::Mp4H264: return {"libx264", AV_CODEC_ID_H264, "mp4", AV_PIX_FMT_YUV420P};
    case MovieFormat::WebmVp9: return {"libvpx-vp9", AV_CODEC_ID_VP9, "webm", AV_PIX_FMT_YUV420P};
    // Pixels as the view holds them (0xAARRGGBB words are B, G, R, A bytes): lossless.
    case MovieFormat::MatroskaFfv1: return {"ffv1", AV_CODEC_ID_FFV1, "matroska", AV_PIX_FMT_BGRA};
    case MovieFormat::Gif: return {"gif", AV_CODEC_ID_GIF, "gif", AV_PIX_FMT_PAL8};
  }
  return {"ffv1", AV_CODEC_ID_FFV1, "matroska", AV_PIX_FMT_BGRA};
}

std::string libraryError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

/// Settings that keep encoding quick beside a running world, at a quality fit for strokes on a
/// flat background.
void tuneEncoder(MovieFormat format, AVCodecContext* context) {
  // These are private options of the encoder and must be set before avcodec_open2 reads them.
  if (format == MovieFormat::Mp4H264) {
    av_opt_set(context->priv_data, "preset", "veryfast", 0);
    av_opt_set(context->priv_data, "crf", "20", 0);
  } else if (format == MovieFormat::WebmVp9) {
    av_opt_set(context->priv_data, "deadline", "realtime", 0);
    av_opt_set(context->priv_data, "cpu-used", "8", 0);
    av_opt_set(context->priv_data, "crf", "30", 0);
    // libvpx takes crf as a constant quality only when the bit rate is zero; otherwise the rate
    // would cap it.
    context->bit_rate = 0;
  }
  if (format == MovieFormat::Mp4H264 || format == MovieFormat::WebmVp9) {
    // The time base is one frame, so its denominator is the frame rate: at most 300 frames between
    // key frames at 30 a second, ten seconds, which bounds how far a player must decode after a
    // seek.
    context->gop_size = 10 * context->time_base.den;
    context->colorspace = AVCOL_SPC_SMPTE170M;  // what the conversion to YUV below computes
    context->color_range = AVCOL_RANGE_MPEG;
  }
}

class FfmpegMovieWriter final : public MovieWriter {
public:
  FfmpegMovieWriter(const MovieSettings& settings, MovieFormat format) : settings_(settings), format_(format) {}
  ~FfmpegMovieWriter() override {
    // A movie dropped without finish() is still closed and kept; one whose header was never
    // written has nothing to close, and release() discards its temporary file.
    if (headerWritten_ && !finished_) finish();
    release();
  }

  bool start(std::string& error);
  bool addFrame(const Rgb* pixels, int width, int height, std::ptrdiff_t stride) override;
  bool finish() override;
  int64_t framesWritten() const override { return frames_; }
  const std::string& error() const override { return error_; }

private:
  static int writeBytes(void* opaque, uint8_t* bytes, int size);
  static int64_t seekTo(void* opaque, int64_t offset, int whence);

  bool fail(const std::string& sentence);
  bool failWriting(int code);
  // For 1920x1080 after 1000 frames this is 262144 + 64000 + 8294400 = 8620544 bytes. It is asked
  // for anew before each frame, since the end of the file moves on and the index grows.
  int64_t roomNeeded() const {
    return kRoomBase + kRoomPerFrame * frames_ + int64_t(settings_.width) * settings_.height * 4;
  }
  const Rgb* fitted(const Rgb* pixels, int width, int height, std::ptrdiff_t& stride);
  bool fillFrame(const Rgb* pixels, std::ptrdiff_t stride);
  bool encode(AVFrame* frame);
  void release();

  MovieSettings settings_;
  MovieFormat format_;
  std::unique_ptr<MovieFile> file_;
  AVFormatContext* container_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* toYuv_ = nullptr;
  SwsContext* toSize_ = nullptr;  ///< for pictures of another size than the movie's
  std::vector<Rgb> scaled_;
  int64_t frames_ = 0;
  bool headerWritten_ = false, failed_ = false, finished_ = false;
  std::string error_;
};

// The muxer's output callback: FFmpeg expects the number of bytes taken or a negative error code,
// so errno is translated right after the failed write.
int FfmpegMovieWriter::writeBytes(void* opaque, uint8_t* bytes, int size) {
  auto* self = static_cast<FfmpegMovieWriter*>(opaque);
  if (self->file_->write(bytes, std::size_t(size))) return size;
  return AVERROR(errno);
}

int64_t FfmpegMovieWriter::seekTo(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<FfmpegMovieWriter*>(opaque);
  // FFmpeg asks for the file's size through the seek callback; the position must not move then.
  if (whence == AVSEEK_SIZE) return self->file_->size();
  // AVSEEK_FORCE is a flag mixed into whence and would make MovieFile::seek reject the value.
  const int64_t to = self->file_->seek(offset, whence & ~AVSEEK_FORCE);
  return to < 0 ? AVERROR(errno) : to;
}

bool FfmpegMovieWriter::fail(const std::string& sentence) {
  // Later failures are often consequences of the first, so the first sentence stays.
  if (!failed_) error_ = sentence;
  failed_ = true;
  return false;
}

bool FfmpegMovieWriter::failWriting(int code) {
  const std::string reason = code == AVERROR(ENOSPC) || code == AVERROR(EDQUOT) ? "the disk is full" : libraryError(code);
  return fail("Writing the movie " + quotedFileName(settings_.path) + " stopped after " + std::to_string(frames_) +
              " frames: " + reason + ".");
}

// Any early return leaves the members built so far to the destructor; as headerWritten_ is still
// false, it only releases them.
bool FfmpegMovieWriter::start(std::string& error) {
  const Codec codec = codecFor(format_);
  const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
  if (!encoder) encoder = avcodec_find_encoder(codec.id);
  const std::string movie = "The movie " + quotedFileName(settings_.path);
  if (!encoder) return (error = movie + " cannot be made: this system's FFmpeg has no " + codec.encoder + " encoder."), false;
  std::string problem;
  if (!(file_ = MovieFile::create(settings_.path, problem)))
    return (error = movie + " cannot be written: " + problem + "."), false;
  // Asked before anything is encoded, so that a disk already too full is reported at the start.
  if (!file_->keepRoom(roomNeeded()))
    return (error = movie + " cannot be written: " + std::strerror(errno) + "."), false;

  if (avformat_alloc_output_context2(&container_, nullptr, codec.muxer, nullptr) < 0 || !container_ ||
      !(stream_ = avformat_new_stream(container_, nullptr)) || !(encoder_ = avcodec_alloc_context3(encoder)) ||
      !(frame_ = av_frame_alloc()) || !(packet_ = av_packet_alloc()))
    return (error = movie + " cannot be made: FFmpeg ran out of memory."), false;
  encoder_->width = settings_.width;
  encoder_->height = settings_.height;
  encoder_->time_base = {1, settings_.framesPerSecond};
  encoder_->framerate = {settings_.framesPerSecond, 1};
  encoder_->pix_fmt = codec.pixels;
  tuneEncoder(format_, encoder_);
  // Containers such as MP4 keep the codec's parameters in their header instead of in the packets;
  // the encoder must know that before it is opened.
  if (container_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int code = avcodec_open2(encoder_, encoder, nullptr);
  if (code < 0) return (error = movie + " cannot be made: the encoder refused (" + libraryError(code) + ")."), false;
  // Copied after opening, because the encoder produces the header data the container needs while
  // it opens.
  avcodec_parameters_from_context(stream_->codecpar, encoder_);
  // A wish only: writing the header may replace it with a time base the container prefers, which
  // is why encode() rescales every packet.
  stream_->time_base = encoder_->time_base;

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  // FFmpeg may replace this buffer by another one later, so it must come from av_malloc, and
  // release() frees the one found in io_ rather than this pointer.
  if (!buffer || !(io_ = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &writeBytes, &seekTo))) {
    av_free(buffer);
    return (error = movie + " cannot be made: FFmpeg ran out of memory."), false;
  }
  container_->pb = io_;
  container_->flags |= AVFMT_FLAG_CUSTOM_IO;

  // The buffer's layout follows from format, width and height, so these are set before it is
  // allocated.
  frame_->format = codec.pixels;
  frame_->width = settings_.width;
  frame_->height = settings_.height;
  if (av_frame_get_buffer(frame_, 0) < 0) return (error = movie + " cannot be made: FFmpeg ran out of memory."), false;
  // toYuv_ stays null for GIF and FFV1, and fillFrame tells by that which way to fill the frame.
  if (codec.pixels == AV_PIX_FMT_YUV420P &&
      !(toYuv_ = sws_getContext(settings_.width, settings_.height, AV_PIX_FMT_BGRA, settings_.width, settings_.height,
                                AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr)))
    return (error = movie + " cannot be made: FFmpeg cannot convert its colours."), false;
  // This already writes through the callbacks, so the file and io_ must be in place.
  if ((code = avformat_write_header(container_, nullptr)) < 0)
    return (error = movie + " cannot be written: " + libraryError(code) + "."), false;
  headerWritten_ = true;
  return true;
}

// Returns a picture that covers the movie's size, and changes stride if it is a new one. A picture
// at most one pixel larger each way is used as it is: for a 1920x1080 movie a 1921x1081 picture
// keeps its stride of 1921, and its last column and row are never read. This suits views of odd
// size, as movies need even sides, and spares the blur of scaling. Other sizes are scaled, without
// keeping their proportions.
const Rgb* FfmpegMovieWriter::fitted(const Rgb* pixels, int width, int height, std::ptrdiff_t& stride) {
  const bool cropped = (width == settings_.width || width == settings_.width + 1) &&
                       (height == settings_.height || height == settings_.height + 1);
  if (cropped) return pixels;
  // The context is reused while the picture's size stays the same and rebuilt when it changes.
  toSize_ = sws_getCachedContext(toSize_, width, height, AV_PIX_FMT_BGRA, settings_.width, settings_.height,
                                 AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!toSize_) return nullptr;
  scaled_.resize(std::size_t(settings_.width) * settings_.height);
  const uint8_t* from[1] = {reinterpret_cast<const uint8_t*>(pixels)};
  const int fromStride[1] = {int(stride * 4)};
  uint8_t* to[1] = {reinterpret_cast<uint8_t*>(scaled_.data())};
  const int toStride[1] = {settings_.width * 4};
  sws_scale(toSize_, from, fromStride, 0, height, to, toStride);
  stride = settings_.width;
  return scaled_.data();
}

bool FfmpegMovieWriter::fillFrame(const Rgb* pixels, std::ptrdiff_t stride) {
  // The encoder may still hold the last frame's data; this gives the frame a buffer of its own
  // before it is overwritten.
  if (av_frame_make_writable(frame_) < 0) return false;
  const int width = settings_.width, height = settings_.height;
  if (toYuv_) {
    const uint8_t* from[1] = {reinterpret_cast<const uint8_t*>(pixels)};
    const int fromStride[1] = {int(stride * 4)};
    sws_scale(toYuv_, from, fromStride, 0, height, frame_->data, frame_->linesize);
  } else if (format_ == MovieFormat::Gif) {
    for (int y = 0; y < height; ++y)
      toGifPaletteIndices(pixels + y * stride, std::size_t(width), frame_->data[0] + y * frame_->linesize[0]);
    // A PAL8 frame carries its 256 colours in the second plane, beside the indices in the first.
    std::memcpy(frame_->data[1], gifPalette().data(), 256 * sizeof(uint32_t));
  } else {
    // Copied row by row, because FFmpeg may pad the frame's rows beyond the picture's width.
    for (int y = 0; y < height; ++y)
      std::memcpy(frame_->data[0] + y * frame_->linesize[0], pixels + y * stride, std::size_t(width) * sizeof(Rgb));
  }
  // Counted in time base units, one per frame: frame 90 at 30 frames a second shows at 3 seconds.
  frame_->pts = frames_;
  return true;
}

// Sends one frame, or null to drain the encoder, and writes the packets that are ready. An encoder
// that looks ahead may give none for a while and several later, so EAGAIN (it wants more input)
// and end of stream both count as success.
bool FfmpegMovieWriter::encode(AVFrame* frame) {
  int code = avcodec_send_frame(encoder_, frame);
  while (code >= 0) {
    code = avcodec_receive_packet(encoder_, packet_);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) break;
    // Every frame shows for one frame's time; some encoders leave that out, and the container
    // would then end the movie at the last frame's start.
    if (packet_->duration == 0) packet_->duration = 1;
    // For a stream counted in milliseconds, frame 2 at 30 a second goes from 2 to 67.
    av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // The muxer takes over the packet's data and leaves the packet blank, so it can be received
    // into again without an unref.
    code = av_interleaved_write_frame(container_, packet_);
    if (code < 0) return failWriting(code);
  }
  return code >= 0 || code == AVERROR_EOF ? true : fail("Encoding the movie " + quotedFileName(settings_.path) +
                                                           " failed: " + libraryError(code) + ".");
}

bool FfmpegMovieWriter::addFrame(const Rgb* pixels, int width, int height, std::ptrdiff_t stride) {
  if (failed_ || finished_) return false;
  if (!pixels || width < 1 || height < 1 || stride < width)
    return fail("A picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot go into a movie.");
  if (!file_->keepRoom(roomNeeded())) return failWriting(AVERROR(errno));
  const Rgb* picture = fitted(pixels, width, height, stride);
  if (!picture || !fillFrame(picture, stride)) return fail("FFmpeg ran out of memory making the movie.");
  if (!encode(frame_)) return false;
  // Counted after encoding, so the first frame has time 0 and a failure message names the frames
  // completed before it.
  ++frames_;
  return true;
}

bool FfmpegMovieWriter::finish() {
  if (finished_) return !failed_;
  // Set before the work, so that a second call, or the destructor, returns the outcome instead of
  // writing another trailer.
  finished_ = true;
  if (!headerWritten_) return false;
  // A movie without a frame plays nowhere: the file there stays as it was.
  if (frames_ == 0) {
    file_->discard();
    return fail("The movie " + quotedFileName(settings_.path) + " was not written: no frame was recorded.");
  }
  // After a failure the frames still inside the encoder are left out: the disk may not take them,
  // and the closing index must fit into the room kept for it.
  if (!failed_) encode(nullptr);
  // Written after a failure too: without its closing index an MP4 cannot be played, however many
  // frames it holds.
  const int code = av_write_trailer(container_);
  // Pushes the bytes still in the I/O buffer into the file; a write error may show up only here,
  // so io_->error is read afterwards.
  avio_flush(io_);
  if (code < 0 || io_->error < 0) failWriting(code < 0 ? code : io_->error);
  // A movie cut short also takes the target's place, and the result is still false.
  const std::string problem = file_->keep();
  if (!problem.empty())
    return fail("The movie " + quotedFileName(settings_.path) + " could not be saved: " + problem + ".");
  return !failed_;
}

// Works on a half-built writer, as the FFmpeg free functions used here accept null.
// avio_context_free leaves the buffer alone, so that is freed first, and the container's pb is
// cleared because it points at the freed context. The file goes last, once nothing can write to
// it.
void FfmpegMovieWriter::release() {
  sws_freeContext(toYuv_);
  sws_freeContext(toSize_);
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&encoder_);
  if (io_) av_freep(&io_->buffer);
  avio_context_free(&io_);
  if (container_) container_->pb = nullptr;
  avformat_free_context(container_);
  container_ = nullptr;
  file_.reset();
}
}  // namespace

// Checks the cheap settings first and the file system last, and creates nothing. The format is
// known before the memory and rate checks, since both depend on it: 120 frames a second pass for
// MP4 and are refused for a GIF.
std::string MovieWriter::refusal(const MovieSettings& settings) {
  std::string error, target;
  if (!movieFormatForPath(settings.path, error) || !movieSizeAllowed(settings.width, settings.height, error)) return error;
  const MovieFormat format = *movieFormatForPath(settings.path, error);
  if (!movieMemoryAllowed(format, settings.width, settings.height, error)) return error;
  const int fastest = fastestMovieRate(format);
  if (settings.framesPerSecond < 1 || settings.framesPerSecond > fastest)
    return "The movie rate of " + std::to_string(settings.framesPerSecond) + " frames a second is out of range" +
           (fastest < kFastestMovieRate ? " for a GIF" : "") + ": use 1 to " + std::to_string(fastest) + ".";
  const std::string movie = "The movie " + quotedFileName(settings.path);
  if (const auto problem = resolveSaveTarget(settings.path, target)) return movie + " cannot be written: " + *problem + ".";
  // The folder counts, not the target itself: the temporary file is made there and the final
  // rename changes its entries.
  if (::access(folderOf(target).c_str(), W_OK) != 0)
    return movie + " cannot be written: its folder is not writable (" + std::strerror(errno) + ").";
  return "";
}

std::unique_ptr<MovieWriter> MovieWriter::open(const MovieSettings& settings, std::string& error) {
  if (!(error = refusal(settings)).empty()) return nullptr;
  // The writer's sentences say what went wrong; the libraries' own chatter stays quiet.
  av_log_set_level(AV_LOG_FATAL);
  // The extension was recognised in refusal(), so the format is present here.
  auto writer = std::make_unique<FfmpegMovieWriter>(settings, *movieFormatForPath(settings.path, error));
  if (!writer->start(error)) return nullptr;
  return writer;
}
