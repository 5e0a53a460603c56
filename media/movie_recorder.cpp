/*
 * Hands pictures from the calling thread to one encoding thread through a bounded queue. addFrame
 * waits for room, copies the picture and queues it; encodeQueued takes frames in order, passes
 * them to the writer and keeps their buffers for reuse. One mutex guards the queue, the counters
 * and the failure text, and one condition variable signals each change of them. finish() lets the
 * queue run empty, joins the thread and reports the first failure.
 */
#include "media/movie_recorder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
/// Frames waiting for the encoder at most, and the bytes they may take: a large movie's frames
/// queue fewer at a time, so that the queue never holds more than about one big frame.
constexpr std::size_t kQueuedFrames = 4;
constexpr std::size_t kQueuedBytes = std::size_t(32) << 20;

std::size_t queueLength(const MovieSettings& settings) {
  const std::size_t frameBytes = std::size_t(settings.width) * std::size_t(settings.height) * sizeof(Rgb);
  // With four-byte pixels, 1920x1080 gives 33554432 / 8294400 = 4 frames and 2560x1440 gives 2; at
  // 4096x4096 the division gives 0, which the clamp raises to 1 so that addFrame can ever proceed.
  return std::clamp<std::size_t>(kQueuedBytes / std::max<std::size_t>(frameBytes, 1), 1, kQueuedFrames);
}

struct QueuedFrame {
  std::vector<Rgb> pixels;
  int width = 0, height = 0;
};

class ThreadedMovieRecorder final : public MovieRecorder {
public:
  ThreadedMovieRecorder(std::unique_ptr<MovieWriter> writer, std::size_t queueLength)
      : writer_(std::move(writer)), queueLength_(queueLength), encoding_([this] { encodeQueued(); }) {}
  // The thread uses the members, so it must have ended before they are destroyed; destroying a
  // joinable std::thread would also terminate the program.
  ~ThreadedMovieRecorder() override {
    std::string ignored;
    finish(ignored);
  }

  void addFrame(const Rgb* pixels, int width, int height, std::ptrdiff_t stride) override;
  bool finish(std::string& error) override;
  int64_t framesAdded() const override {
    std::lock_guard lock(mutex_);
    return added_;
  }
  std::string failure() const override {
    std::lock_guard lock(mutex_);
    return failure_;
  }

private:
  void encodeQueued();

  std::unique_ptr<MovieWriter> writer_;  ///< used by the encoding thread only, until it ends
  const std::size_t queueLength_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<QueuedFrame> queue_;
  std::vector<std::vector<Rgb>> spare_;  ///< buffers of encoded frames, reused
  int64_t added_ = 0;
  bool closing_ = false, finished_ = false;
  std::string failure_;
  // Declared last because members are built in this order: the thread starts running at once and
  // needs the mutex, queue and writer ready.
  std::thread encoding_;
};

void ThreadedMovieRecorder::addFrame(const Rgb* pixels, int width, int height, std::ptrdiff_t stride) {
  if (!pixels || width < 1 || height < 1 || stride < width) return;
  std::unique_lock lock(mutex_);
  // A failure ends the wait too, and the frame is then dropped.
  changed_.wait(lock, [&] { return queue_.size() < queueLength_ || !failure_.empty(); });
  if (!failure_.empty() || closing_) return;
  QueuedFrame frame{{}, width, height};
  if (!spare_.empty()) {
    frame.pixels = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  // The copy is made outside the lock, so that the encoder never waits for it.
  frame.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    std::copy(pixels + y * stride, pixels + y * stride + width, frame.pixels.begin() + std::ptrdiff_t(y) * width);
  lock.lock();
  queue_.push_back(std::move(frame));
  ++added_;
  changed_.notify_all();
}

void ThreadedMovieRecorder::encodeQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !queue_.empty() || closing_; });
    if (queue_.empty()) break;
    // The pixels move out, but the emptied entry stays at the front until the frame is encoded, so
    // the frame in work still counts against the queue's length.
    QueuedFrame frame = std::move(queue_.front());
    const bool failedBefore = !failure_.empty();
    lock.unlock();
    // After a failure the remaining frames are taken off unencoded, which empties the queue and
    // lets finish() return.
    const bool written = !failedBefore && writer_->addFrame(frame.pixels.data(), frame.width, frame.height, frame.width);
    lock.lock();
    queue_.pop_front();
    if (!written && failure_.empty()) failure_ = writer_->error();
    spare_.push_back(std::move(frame.pixels));
    changed_.notify_all();
  }
  lock.unlock();
  // Called without the lock, so that failure() and framesAdded() answer while the file is being
  // closed.
  const bool finished = writer_->finish();
  lock.lock();
  if (!finished && failure_.empty()) failure_ = writer_->error();
}

bool ThreadedMovieRecorder::finish(std::string& error) {
  {
    // The lock ends with this block: the encoding thread needs the mutex to run out, so joining
    // while holding it would deadlock.
    std::lock_guard lock(mutex_);
    if (!finished_) {
      finished_ = closing_ = true;
      changed_.notify_all();
    }
  }
  if (encoding_.joinable()) encoding_.join();
  std::lock_guard lock(mutex_);
  error = failure_;
  return failure_.empty();
}
}  // namespace

std::unique_ptr<MovieRecorder> MovieRecorder::start(const MovieSettings& settings, std::string& error) {
  auto writer = MovieWriter::open(settings, error);
  if (!writer) return nullptr;
  return std::make_unique<ThreadedMovieRecorder>(std::move(writer), queueLength(settings));
}
