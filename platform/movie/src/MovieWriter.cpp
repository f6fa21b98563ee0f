// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace marquelle::platform {
namespace {

constexpr AVRational millisecondBase{1, 1000};
constexpr int channelCount = 2;
constexpr std::int64_t repeatMs = 1000;
// Frames waiting for the encoder: the show draws the next while the last one encodes, and no
// more than this many screens wait, whatever the show's length.
constexpr std::size_t queuedFramesAtMost = 2;

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResampleFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// The muxer, with the .part file it writes; the file goes unless it was handed over.
class Output {
  public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { discard(); }

    // Writes `partPath`; messages name `shownPath`, the file the user asked for.
    bool open(const MovieFormat& format, const std::string& partPath,
              const std::string& shownPath, std::string& error) {
        partPath_ = partPath;
        shownPath_ = shownPath;
        const int made = avformat_alloc_output_context2(&context_, nullptr, format.muxer.c_str(),
                                                        partPath.c_str());
        if (made < 0 || context_ == nullptr) {
            error = "the FFmpeg libraries here cannot write " + format.muxer + " files";
            return false;
        }
        // No writing-library version, time or random identifiers in the file.
        context_->flags |= AVFMT_FLAG_BITEXACT;
        context_->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
        const int opened = avio_open(&context_->pb, partPath.c_str(), AVIO_FLAG_WRITE);
        if (opened < 0) {
            error = "cannot write " + shownPath + ": " + describe(opened);
            return false;
        }
        return true;
    }

    [[nodiscard]] AVFormatContext* get() const { return context_; }

    // Closes the file; true when it went to `path`.
    bool keepAs(const std::string& path, std::string& error) {
        const int closed = avio_closep(&context_->pb);
        if (closed < 0) {
            error = "cannot write " + shownPath_ + ": " + describe(closed);
            return false;
        }
        std::error_code renameError;
        std::filesystem::rename(partPath_, path, renameError);
        if (renameError) {
            error = "cannot write " + path + ": " + renameError.message();
            return false;
        }
        partPath_.clear();
        return true;
    }

    void discard() {
        if (context_ != nullptr) {
            if (context_->pb != nullptr) {
                avio_closep(&context_->pb);
            }
            avformat_free_context(context_);
            context_ = nullptr;
        }
        if (!partPath_.empty()) {
            std::remove(partPath_.c_str());
            partPath_.clear();
        }
    }

  private:
    AVFormatContext* context_ = nullptr;
    std::string partPath_;
    std::string shownPath_;
};

class FfmpegMovieWriter final : public MovieWriter {
  public:
    FfmpegMovieWriter(std::string path, std::string partPath, MovieFormat format, Size size,
                      SoundSource sound)
        : path_(std::move(path)), partPath_(std::move(partPath)), format_(std::move(format)),
          size_(size), sound_(std::move(sound)) {}

    ~FfmpegMovieWriter() override { stopEncoding(); }
    FfmpegMovieWriter(const FfmpegMovieWriter&) = delete;
    FfmpegMovieWriter& operator=(const FfmpegMovieWriter&) = delete;

    bool open(std::string& error) {
        const AVCodec* videoCodec = avcodec_find_encoder_by_name(format_.videoEncoder.c_str());
        const AVCodec* audioCodec = avcodec_find_encoder_by_name(format_.audioEncoder.c_str());
        for (const auto& [codec, name] : {std::pair{videoCodec, &format_.videoEncoder},
                                          std::pair{audioCodec, &format_.audioEncoder}}) {
            if (codec == nullptr) {
                error = "the FFmpeg libraries here have no " + *name + " encoder for " +
                        format_.extension + " files";
                return false;
            }
        }
        if (!output_.open(format_, partPath_, path_, error)) {
            return false;
        }
        const bool globalHeader = (output_.get()->oformat->flags & AVFMT_GLOBALHEADER) != 0;
        if (!openVideo(videoCodec, globalHeader, error) ||
            !openAudio(audioCodec, globalHeader, error)) {
            return false;
        }
        AVDictionary* muxerOptions = nullptr;
        if (format_.muxer == "mp4") {
            // The index before the pictures: a player that streams the file shows the first
            // frame at once instead of after the whole file.
            av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
        }
        const int written = avformat_write_header(output_.get(), &muxerOptions);
        av_dict_free(&muxerOptions);
        if (written < 0) {
            error = "cannot write " + path_ + ": " + describe(written);
            return false;
        }
        packet_.reset(av_packet_alloc());
        encoder_ = std::thread([this] { encodeQueued(); });
        return true;
    }

    // The screen is converted for the encoder here and encoded on the writer's own thread, in
    // the order drawn, so the file is the one encoding each frame at once would give.
    void frame(std::int64_t atMs, std::span<const std::uint32_t> pixels) override {
        if (pixels.size() < static_cast<std::size_t>(size_.width) * size_.height) {
            return;
        }
        Frame picture;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, [this] { return queue_.size() < queuedFramesAtMost; });
            if (!spare_.empty()) {
                picture = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        if (!convert(pixels, picture)) {
            return;
        }
        std::lock_guard lock(queueMutex_);
        queue_.push_back(QueuedFrame{atMs, std::move(picture)});
        queueChanged_.notify_all();
    }

    bool finish(std::int64_t endMs, std::string& error) override {
        stopEncoding();
        std::lock_guard lock(mutex_);
        if (error_.empty() && !pendingMs_) {
            // Nothing was ever drawn: the screen stayed black.
            const std::vector<std::uint32_t> black(
                static_cast<std::size_t>(size_.width) * static_cast<std::size_t>(size_.height),
                0xFF000000u);
            Frame picture;
            if (convert(black, picture)) {
                takeFrame(0, std::move(picture));
            }
        }
        if (error_.empty()) {
            const std::int64_t lastMs = std::max(endMs, *pendingMs_);
            if (*pendingMs_ < lastMs) {
                encodePicture(*pendingMs_, lastMs - *pendingMs_);
            }
            soundUntil(lastMs);
            // The last frame shows the screen at the end; a millisecond long, so that it is
            // shown at all.
            encodePicture(lastMs, 1);
            encodeSound(true);
            drain(video_.get(), videoStream_);
            drain(audio_.get(), audioStream_);
            if (error_.empty()) {
                const int trailer = av_write_trailer(output_.get());
                if (trailer < 0) {
                    fail("cannot write " + path_ + ": " + describe(trailer));
                }
            }
            std::string renameError;
            if (error_.empty() && !output_.keepAs(path_, renameError)) {
                fail(renameError);
            }
        }
        error = error_;
        if (!error_.empty()) {
            output_.discard();
        }
        return error_.empty();
    }

    [[nodiscard]] std::int64_t doneMs() const override { return doneMs_.load(); }

    void onFailure(FailureHandler handler) override { failureHandler_ = std::move(handler); }

  private:
    struct QueuedFrame {
        std::int64_t atMs = 0;
        Frame picture;
    };

    // The screen in the encoder's pixel format, in `picture` (a new one when it is empty).
    bool convert(std::span<const std::uint32_t> pixels, Frame& picture) {
        if (!picture) {
            picture = newPicture();
        }
        const int writable = picture ? av_frame_make_writable(picture.get()) : AVERROR(ENOMEM);
        if (writable < 0) {
            std::lock_guard lock(mutex_);
            fail("cannot make a video frame: " + describe(writable));
            return false;
        }
        const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.data());
        const int sourceStride = size_.width * 4;
        sws_scale(scale_.get(), &source, &sourceStride, 0, size_.height, picture->data,
                  picture->linesize);
        return true;
    }

    [[nodiscard]] Frame newPicture() const {
        const AVCodecContext& context = *video_;
        Frame picture(av_frame_alloc());
        if (!picture) {
            return picture;
        }
        picture->format = context.pix_fmt;
        picture->width = size_.width;
        picture->height = size_.height;
        picture->color_primaries = context.color_primaries;
        picture->color_trc = context.color_trc;
        picture->colorspace = context.colorspace;
        picture->color_range = context.color_range;
        if (av_frame_get_buffer(picture.get(), 0) < 0) {
            picture.reset();
        }
        return picture;
    }

    void encodeQueued() {
        std::unique_lock lock(queueMutex_);
        while (true) {
            queueChanged_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) {
                return;
            }
            QueuedFrame next = std::move(queue_.front());
            lock.unlock();
            {
                std::lock_guard encoding(mutex_);
                takeFrame(next.atMs, std::move(next.picture));
            }
            lock.lock();
            // Off the queue only once encoded, so that an empty queue means all is written.
            queue_.pop_front();
            queueChanged_.notify_all();
        }
    }

    // Encodes what is queued, then ends the thread.
    void stopEncoding() {
        {
            std::lock_guard lock(queueMutex_);
            stopping_ = true;
        }
        queueChanged_.notify_all();
        if (encoder_.joinable()) {
            encoder_.join();
        }
    }

    // The picture shown from `atMs`; the one it replaces goes back for the next screen.
    void takeFrame(std::int64_t atMs, Frame picture) {
        if (error_.empty()) {
            if (pendingMs_ && *pendingMs_ < atMs) {
                encodePicture(*pendingMs_, atMs - *pendingMs_);
            }
            soundUntil(atMs);
        }
        if (error_.empty()) {
            std::swap(picture_, picture);
            pendingMs_ = std::max(atMs, pendingMs_.value_or(atMs));
            advanceDone(*pendingMs_);
        }
        std::lock_guard lock(queueMutex_);
        spare_.push_back(std::move(picture));
    }

    bool openVideo(const AVCodec* codec, bool globalHeader, std::string& error) {
        video_.reset(avcodec_alloc_context3(codec));
        AVCodecContext& context = *video_;
        context.width = size_.width;
        context.height = size_.height;
        context.time_base = millisecondBase;
        // The rate a player meets at the most, not the time base's thousand a second, from
        // which the encoder would declare a level that only the largest decoders take.
        context.framerate = AVRational{30, 1};
        context.pix_fmt = format_.lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
        context.color_primaries = AVCOL_PRI_BT709;
        context.color_trc = AVCOL_TRC_BT709;
        context.colorspace = format_.lossless ? AVCOL_SPC_RGB : AVCOL_SPC_BT709;
        context.color_range = format_.lossless ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        context.flags |= AV_CODEC_FLAG_BITEXACT;
        if (globalHeader) {
            context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        // A fixed number of threads: the same show gives the same file on any machine.
        context.thread_count = 1;
        // A still picture is repeated every second, each repeat a few bytes against another
        // key frame's whole picture: key frames come at the slides' changes and at least once a
        // minute, and a player seeking decodes from the one before.
        context.gop_size = 60;
        AVDictionary* options = nullptr;
        if (format_.videoEncoder == "libx264") {
            context.thread_count = 2;
            av_dict_set(&options, "preset", "veryfast", 0);
            av_dict_set(&options, "crf", "20", 0);
            // A slide show gains little from looking ahead or from B-frames, and each frame
            // kept for them costs a whole picture of memory.
            av_dict_set(&options, "x264-params", "rc-lookahead=2:bframes=0:sync-lookahead=0:min-keyint=1", 0);
        } else if (format_.videoEncoder == "libvpx-vp9") {
            av_dict_set(&options, "deadline", "good", 0);
            av_dict_set(&options, "cpu-used", "5", 0);
            av_dict_set(&options, "crf", "32", 0);
            av_dict_set(&options, "b", "0", 0);
        } else if (format_.videoEncoder == "ffv1") {
            av_dict_set(&options, "level", "3", 0);
        }
        const int opened = avcodec_open2(&context, codec, &options);
        av_dict_free(&options);
        if (opened < 0) {
            error = "cannot start the " + format_.videoEncoder + " encoder: " + describe(opened);
            return false;
        }
        videoStream_ = avformat_new_stream(output_.get(), nullptr);
        videoStream_->time_base = millisecondBase;
        avcodec_parameters_from_context(videoStream_->codecpar, &context);

        scale_.reset(sws_getContext(size_.width, size_.height, AV_PIX_FMT_BGRA, size_.width,
                                    size_.height, context.pix_fmt,
                                    SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                    nullptr, nullptr));
        if (!scale_) {
            error = "cannot convert pictures for the " + format_.videoEncoder + " encoder";
            return false;
        }
        picture_ = newPicture();
        if (!picture_) {
            error = "out of memory for a video frame";
            return false;
        }
        if (!format_.lossless) {
            // Screen RGB (full range) to BT.709 YUV (video range).
            const int* rgb = sws_getCoefficients(SWS_CS_DEFAULT);
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(scale_.get(), rgb, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        }
        return true;
    }

    bool openAudio(const AVCodec* codec, bool globalHeader, std::string& error) {
        audio_.reset(avcodec_alloc_context3(codec));
        AVCodecContext& context = *audio_;
        context.sample_rate = format_.sampleRate;
        av_channel_layout_default(&context.ch_layout, channelCount);
        context.sample_fmt =
            codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        context.time_base = AVRational{1, format_.sampleRate};
        context.flags |= AV_CODEC_FLAG_BITEXACT;
        context.thread_count = 1;
        if (format_.audioEncoder == "aac") {
            context.bit_rate = 160000;
        } else if (format_.audioEncoder == "libopus") {
            context.bit_rate = 128000;
        }
        if (globalHeader) {
            context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        AVDictionary* options = nullptr;
        if (format_.audioEncoder == "aac") {
            // The coding tools that search hardest cost more than the pictures' encoding.
            av_dict_set(&options, "aac_pns", "0", 0);
            av_dict_set(&options, "aac_tns", "0", 0);
            av_dict_set(&options, "aac_is", "0", 0);
        }
        const int opened = avcodec_open2(&context, codec, &options);
        av_dict_free(&options);
        if (opened < 0) {
            error = "cannot start the " + format_.audioEncoder + " encoder: " + describe(opened);
            return false;
        }
        audioStream_ = avformat_new_stream(output_.get(), nullptr);
        audioStream_->time_base = context.time_base;
        avcodec_parameters_from_context(audioStream_->codecpar, &context);
        audioFrameSize_ = context.frame_size > 0 ? context.frame_size : 4096;

        SwrContext* resample = nullptr;
        AVChannelLayout stereo{};
        av_channel_layout_default(&stereo, channelCount);
        swr_alloc_set_opts2(&resample, &context.ch_layout, context.sample_fmt,
                            context.sample_rate, &stereo, AV_SAMPLE_FMT_S16, context.sample_rate,
                            0, nullptr);
        resample_.reset(resample);
        if (!resample_ || swr_init(resample_.get()) < 0) {
            error = "cannot convert sound for the " + format_.audioEncoder + " encoder";
            return false;
        }
        sound_frame_.reset(av_frame_alloc());
        return true;
    }

    void fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
            if (failureHandler_) {
                failureHandler_(error_);
            }
        }
    }

    void advanceDone(std::int64_t ms) {
        if (ms > doneMs_.load()) {
            doneMs_.store(ms);
        }
    }

    // A picture that stays is sent again every repeatMs in the lossy formats, where a repeat
    // costs a few bytes: a player that seeks into a slide (it shows the first frame at or after
    // the time sought) then finds the slide's own picture there, not the next slide's. A
    // lossless frame is a whole picture each time, so those stay one frame.
    void encodePicture(std::int64_t atMs, std::int64_t durationMs) {
        const std::int64_t endMs = atMs + durationMs;
        std::int64_t frameMs = atMs;
        do {
            if (frameMs > atMs) {
                soundUntil(frameMs);
            }
            const std::int64_t nextMs =
                format_.lossless ? endMs : std::min(endMs, frameMs + repeatMs);
            durations_[frameMs] = nextMs - frameMs;
            picture_->pts = frameMs;
            markAsRepeat(frameMs > atMs);
            send(video_.get(), videoStream_, picture_.get());
            frameMs = nextMs;
        } while (frameMs < endMs && error_.empty());
    }

    // A repeat asks the encoder for no more detail than its reference already has, or it would
    // go on refining a detailed photograph frame after frame at a whole picture's cost.
    void markAsRepeat(bool repeat) {
        av_frame_remove_side_data(picture_.get(), AV_FRAME_DATA_REGIONS_OF_INTEREST);
        if (!repeat || format_.videoEncoder != "libx264") {
            return;
        }
        AVFrameSideData* data = av_frame_new_side_data(
            picture_.get(), AV_FRAME_DATA_REGIONS_OF_INTEREST, sizeof(AVRegionOfInterest));
        if (data == nullptr) {
            return;
        }
        auto* region = reinterpret_cast<AVRegionOfInterest*>(data->data);
        *region = AVRegionOfInterest{sizeof(AVRegionOfInterest), 0, size_.height, 0, size_.width,
                                     AVRational{1, 1}};
    }

    // Takes the sound up to `ms` a second at a time, so a long stretch without drawing never
    // holds more than that.
    void soundUntil(std::int64_t ms) {
        const std::int64_t untilFrame = ms * format_.sampleRate / 1000;
        while (error_.empty() && soundTaken_ < untilFrame) {
            const std::int64_t step = std::min<std::int64_t>(untilFrame, soundTaken_ + format_.sampleRate);
            const std::size_t before = pendingSound_.size();
            sound_(step, pendingSound_);
            // A source that gives fewer frames is silent for the rest.
            pendingSound_.resize(before + static_cast<std::size_t>(step - soundTaken_) * channelCount);
            soundTaken_ = step;
            encodeSound(false);
            advanceDone(soundTaken_ * 1000 / format_.sampleRate);
        }
    }

    // Whole encoder frames of what is pending; the rest too at the end.
    void encodeSound(bool toTheEnd) {
        std::size_t offset = 0;
        const auto frameSamples = static_cast<std::size_t>(audioFrameSize_) * channelCount;
        while (error_.empty() && (pendingSound_.size() - offset >= frameSamples ||
                                  (toTheEnd && pendingSound_.size() > offset))) {
            const auto count = static_cast<int>(
                std::min(frameSamples, pendingSound_.size() - offset) / channelCount);
            AVFrame& frame = *sound_frame_;
            av_frame_unref(&frame);
            frame.format = audio_->sample_fmt;
            frame.sample_rate = audio_->sample_rate;
            av_channel_layout_copy(&frame.ch_layout, &audio_->ch_layout);
            frame.nb_samples = count;
            if (av_frame_get_buffer(&frame, 0) < 0) {
                fail("out of memory for a sound frame");
                return;
            }
            const auto* source = reinterpret_cast<const std::uint8_t*>(pendingSound_.data() + offset);
            swr_convert(resample_.get(), frame.data, count, &source, count);
            frame.pts = soundEncoded_;
            soundEncoded_ += count;
            offset += static_cast<std::size_t>(count) * channelCount;
            send(audio_.get(), audioStream_, &frame);
        }
        pendingSound_.erase(pendingSound_.begin(),
                            pendingSound_.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    void send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        const int sent = avcodec_send_frame(codec, frame);
        if (sent < 0) {
            fail("the " + std::string(codec->codec->name) + " encoder failed: " + describe(sent));
            return;
        }
        receive(codec, stream);
    }

    void drain(AVCodecContext* codec, AVStream* stream) {
        if (error_.empty()) {
            avcodec_send_frame(codec, nullptr);
            receive(codec, stream);
        }
    }

    void receive(AVCodecContext* codec, AVStream* stream) {
        while (error_.empty()) {
            const int received = avcodec_receive_packet(codec, packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
                return;
            }
            if (received < 0) {
                fail("the " + std::string(codec->codec->name) + " encoder failed: " +
                     describe(received));
                return;
            }
            if (codec == video_.get()) {
                if (const auto found = durations_.find(packet_->pts); found != durations_.end()) {
                    packet_->duration = found->second;
                    durations_.erase(found);
                }
            }
            av_packet_rescale_ts(packet_.get(), codec->time_base, stream->time_base);
            packet_->stream_index = stream->index;
            const int written = av_interleaved_write_frame(output_.get(), packet_.get());
            if (written < 0) {
                fail("cannot write " + path_ + ": " + describe(written));
            }
        }
    }

    const std::string path_;
    const std::string partPath_;
    const MovieFormat format_;
    const Size size_;
    const SoundSource sound_;

    std::mutex mutex_;
    std::string error_;
    FailureHandler failureHandler_;
    std::atomic<std::int64_t> doneMs_{0};
    // Streams before codecs: the codecs go first when the writer goes.
    Output output_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    CodecContext video_;
    CodecContext audio_;
    Packet packet_;
    Frame picture_;
    std::unique_ptr<SwsContext, ScaleFree> scale_;
    std::optional<std::int64_t> pendingMs_; // the time of the frame held in picture_
    std::map<std::int64_t, std::int64_t> durations_;

    std::unique_ptr<SwrContext, ResampleFree> resample_;
    Frame sound_frame_;
    int audioFrameSize_ = 1024;
    std::vector<std::int16_t> pendingSound_;
    std::int64_t soundTaken_ = 0;
    std::int64_t soundEncoded_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<QueuedFrame> queue_; // the first is being encoded
    std::vector<Frame> spare_;
    bool stopping_ = false;
    std::thread encoder_; // last: it starts once all else is there, and stops first
};

} // namespace

std::unique_ptr<MovieWriter> openMovieWriter(const std::string& path, const std::string& partPath,
                                             Size size, SoundSource sound, std::string& error) {
    const std::optional<MovieFormat> format = movieFormatFor(path);
    // ".mp4" alone is a hidden file without an extension to the file system; to a user it is
    // a name left out.
    const std::string name = std::filesystem::path(path).filename().string();
    if (const auto alone = movieFormatFor("movie" + name);
        alone && alone->extension.size() == name.size()) {
        error = "the movie " + path + " has no name before its extension";
        return nullptr;
    }
    if (!format) {
        error = "cannot tell the kind of movie from the name " + path +
                ": it must end in .mp4, .webm or .mkv";
        return nullptr;
    }
    if (size.width <= 0 || size.height <= 0 || size.width % 2 != 0 || size.height % 2 != 0) {
        error = "the movie's size " + std::to_string(size.width) + "x" +
                std::to_string(size.height) + " must be even on both sides";
        return nullptr;
    }
    av_log_set_level(AV_LOG_ERROR);
    auto writer =
        std::make_unique<FfmpegMovieWriter>(path, partPath, *format, size, std::move(sound));
    if (!writer->open(error)) {
        return nullptr;
    }
    return writer;
}

} // namespace marquelle::platform
