// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A movie file decoded whole through the FFmpeg libraries: every video frame with its time in
// milliseconds as 0xFFRRGGBB pixels, the sound as interleaved 16-bit stereo.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace marquelle::render_test {

// atMs is the frame's best-effort timestamp rescaled to milliseconds; pixels run row by row, width
// times height of them, with alpha forced to 0xFF.
struct MovieFrame {
    std::int64_t atMs = 0;
    std::vector<std::uint32_t> pixels;
};

// Stream facts are filled in by the constructor; frames and sound are filled in by read().
struct Movie {
    std::string videoCodec;
    std::string audioCodec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED;
    // Taken from the container's duration in AV_TIME_BASE units of a microsecond, so 6000000
    // becomes 6000 ms.
    std::int64_t durationMs = 0;
    int level = 0; // the video's declared level (H.264: 40 for 4.0)
    std::vector<MovieFrame> frames;
    std::vector<std::int16_t> sound; // left, right, left...
};

// The constructor opens the file, picks the best video and audio streams and opens a
// single-threaded decoder for each, throwing std::runtime_error if either stream is missing or
// cannot be opened. read() then demultiplexes and decodes everything. Copying is deleted because
// the object owns raw FFmpeg contexts, which the destructor frees.
class MovieDecoder {
  public:
    explicit MovieDecoder(const std::string& path) {
        if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(format_, nullptr) < 0) {
            throw std::runtime_error("cannot open the movie " + path);
        }
        movie_.durationMs = format_->duration * 1000 / AV_TIME_BASE;
        video_ = openStream(AVMEDIA_TYPE_VIDEO, videoStream_);
        audio_ = openStream(AVMEDIA_TYPE_AUDIO, audioStream_);
        movie_.videoCodec = video_->codec->name;
        movie_.audioCodec = audio_->codec->name;
        movie_.width = video_->width;
        movie_.height = video_->height;
        movie_.sampleRate = audio_->sample_rate;
        // Colour description and level come from the stream's codec parameters, that is, from what
        // the file declares rather than from the decoded frames.
        const AVCodecParameters& video = *format_->streams[videoStream_]->codecpar;
        movie_.primaries = video.color_primaries;
        movie_.transfer = video.color_trc;
        movie_.colourSpace = video.color_space;
        movie_.level = video.level;
    }
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;
    ~MovieDecoder() {
        avcodec_free_context(&video_);
        avcodec_free_context(&audio_);
        avformat_close_input(&format_);
        sws_freeContext(scale_);
        swr_free(&resample_);
    }

    // Packets of other streams are dropped. After the last packet, each decoder is sent a null
    // packet, which puts it into draining mode and returns frames it still holds, such as
    // reordered ones; without this the final frames would be lost. movie_ is moved out, so a
    // second call would start from a moved-from Movie.
    Movie read() {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(format_, packet) >= 0) {
            if (packet->stream_index == videoStream_) {
                decode(video_, packet, frame);
            } else if (packet->stream_index == audioStream_) {
                decode(audio_, packet, frame);
            }
            av_packet_unref(packet);
        }
        decode(video_, nullptr, frame);
        decode(audio_, nullptr, frame);
        av_frame_free(&frame);
        av_packet_free(&packet);
        return std::move(movie_);
    }

  private:
    // av_find_best_stream chooses the stream and its decoder and writes the index through the
    // reference. pkt_timebase is set to the stream's time base so that decoded timestamps stay in
    // that base, which keepPicture assumes when it rescales them. A single thread keeps decoding
    // sequential.
    AVCodecContext* openStream(AVMediaType type, int& index) {
        const AVCodec* codec = nullptr;
        index = av_find_best_stream(format_, type, -1, -1, &codec, 0);
        if (index < 0 || codec == nullptr) {
            throw std::runtime_error("the movie lacks a stream");
        }
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format_->streams[index]->codecpar);
        context->pkt_timebase = format_->streams[index]->time_base;
        context->thread_count = 1;
        if (avcodec_open2(context, codec, nullptr) < 0) {
            throw std::runtime_error("cannot decode the movie's stream");
        }
        return context;
    }

    // One packet may yield several frames, so frames are received until the decoder reports it
    // needs input or has finished. A packet the decoder refuses is skipped silently. Frames are
    // routed by comparing the context against video_.
    void decode(AVCodecContext* context, const AVPacket* packet, AVFrame* frame) {
        if (avcodec_send_packet(context, packet) < 0) {
            return;
        }
        while (avcodec_receive_frame(context, frame) >= 0) {
            if (context == video_) {
                keepPicture(*frame);
            } else {
                keepSound(*frame);
            }
            av_frame_unref(frame);
        }
    }

    // The scaler is built lazily from the first frame and reused for every later one, so all
    // frames must share that first frame's size and pixel format. Point sampling with bit-exact
    // rounding keeps the pixels the same from run to run. For YUV420P the input is taken as BT.709
    // in limited range and the output as full range, with brightness 0 and with contrast and
    // saturation 1<<16, which is 1.0 in 16.16 fixed point.
    void keepPicture(const AVFrame& frame) {
        const AVRational base = format_->streams[videoStream_]->time_base;
        MovieFrame kept;
        kept.atMs = av_rescale_q(frame.best_effort_timestamp, base, AVRational{1, 1000});
        kept.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
        if (scale_ == nullptr) {
            scale_ = sws_getContext(frame.width, frame.height,
                                    static_cast<AVPixelFormat>(frame.format), frame.width,
                                    frame.height, AV_PIX_FMT_BGRA,
                                    SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                                    nullptr, nullptr);
            if (frame.format == AV_PIX_FMT_YUV420P) {
                sws_setColorspaceDetails(scale_, sws_getCoefficients(SWS_CS_ITU709), 0,
                                         sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                                         1 << 16);
            }
        }
        auto* target = reinterpret_cast<std::uint8_t*>(kept.pixels.data());
        // Four bytes a pixel with no row padding, matching the packed width times height vector.
        const int stride = frame.width * 4;
        sws_scale(scale_, frame.data, frame.linesize, 0, frame.height, &target, &stride);
        // BGRA output read as a little-endian uint32 gives 0xAARRGGBB; forcing alpha to 0xFF lets
        // the tests compare with opaque values such as 0xFF000000 for black.
        for (std::uint32_t& pixel : kept.pixels) {
            pixel |= 0xFF000000u;
        }
        movie_.frames.push_back(std::move(kept));
    }

    // The resampler is built lazily from the first frame: same rate out as in, stereo interleaved
    // S16 out. Because the rate is unchanged, nb_samples frames of room suffice. The vector is
    // grown first and then trimmed to what swr_convert reports, with a negative result counting as
    // zero, so a failed conversion adds nothing.
    void keepSound(const AVFrame& frame) {
        if (resample_ == nullptr) {
            AVChannelLayout stereo{};
            av_channel_layout_default(&stereo, 2);
            swr_alloc_set_opts2(&resample_, &stereo, AV_SAMPLE_FMT_S16, frame.sample_rate,
                                const_cast<AVChannelLayout*>(&frame.ch_layout), static_cast<AVSampleFormat>(frame.format),
                                frame.sample_rate, 0, nullptr);
            swr_init(resample_);
        }
        const std::size_t before = movie_.sound.size();
        movie_.sound.resize(before + static_cast<std::size_t>(frame.nb_samples) * 2);
        auto* target = reinterpret_cast<std::uint8_t*>(movie_.sound.data() + before);
        const int converted =
            swr_convert(resample_, &target, frame.nb_samples,
                        const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
        movie_.sound.resize(before + static_cast<std::size_t>(std::max(converted, 0)) * 2);
    }

    // Owned here and released in the destructor; the indices stay -1 only until the constructor's
    // openStream calls set them.
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    SwsContext* scale_ = nullptr;
    SwrContext* resample_ = nullptr;
    Movie movie_;
};

inline Movie readMovie(const std::string& path) {
    return MovieDecoder(path).read();
}

} // namespace marquelle::render_test
