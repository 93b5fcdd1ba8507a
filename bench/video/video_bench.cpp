// Decoding a generated 1280 x 768 video (60 frames) to 5-6-5 pixels, whole file per iteration:
// through the video library stand-in (open, then frame, copy, next for every frame), and
// through a direct libavformat, libavcodec and libswscale loop on the same file, the floor the
// stand-in is held to (at most 1.2 times its time). Reports frames per second ("fps").
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/sampledata/sample_video.h"
#include "platform/video/bink.h"

namespace {

// Times full decodes of one generated file in two ways, through the Bink calls and through FFmpeg
// directly. Both share VideoFile, which encodes the file on first use, before the timed loop, and
// both open, decode, convert and close inside each iteration. The pixels end up in a buffer made
// once per benchmark run, and Report turns the iterations into a frame rate.
constexpr int kWidth = 1280, kHeight = 768, kFrames = 60;

// The video, written once to a temporary file.
const std::string& VideoFile() {
  static const std::string path = [] {
    sampledata::SampleVideoSpec spec;
    // Only the frame count and the tone are set; the picture size comes from the spec's defaults
    // and has to match kWidth and kHeight, which size the buffers below.
    spec.nFrames = kFrames;
    spec.nToneHz = 0;
    const std::string bytes = sampledata::EncodeSampleVideo(spec);
    const std::string file = (std::filesystem::temp_directory_path() / "wq7-video-bench.avi").string();
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || bytes.empty()) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return file;
  }();
  return path;
}

// kIsRate divides by the measured time: 10 iterations in 2 s give 600 / 2 = 300 fps.
void Report(benchmark::State& state) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

void BM_VideoLibrary(benchmark::State& state) {
  std::vector<std::uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  VideoFile();  // encoded outside the timing
  for (auto _ : state) {
    HBINK bink = BinkOpen(VideoFile().c_str(), 0);
    if (!bink) {
      state.SkipWithError("the video does not open");
      return;
    }
    for (std::uint32_t n = 0; n < bink->Frames; ++n) {
      BinkDoFrame(bink);
      // The pitch is in bytes: 1,280 pixels of 2 bytes make 2,560.
      BinkCopyToBuffer(bink, pixels.data(), kWidth * 2, kHeight, 0, 0, BINKSURFACE565);
      BinkNextFrame(bink);
    }
    BinkClose(bink);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_VideoLibrary)->Unit(benchmark::kMillisecond);

void BM_DirectLoop(benchmark::State& state) {
  std::vector<std::uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  VideoFile();
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, VideoFile().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("the video does not open");
      return;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    // One thread keeps the decoding on the thread whose CPU time is measured; it has to be set
    // before avcodec_open2.
    decoder->thread_count = 1;
    avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scale = nullptr;
    // One packet may give no frame or several, so frames are taken until the decoder has none
    // ready. The cached scaler is rebuilt only when its parameters change.
    auto drain = [&] {
      while (avcodec_receive_frame(decoder, frame) == 0) {
        scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     kWidth, kHeight, AV_PIX_FMT_RGB565LE, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // RGB565 is packed, so only plane 0 is used; the other three stay null.
        std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels.data())};
        int pitches[4] = {kWidth * 2};
        sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, pitches);
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) drain();
      av_packet_unref(packet);
    }
    // The null packet flushes the decoder; without it, frames it still holds back would be missing
    // from the work.
    avcodec_send_packet(decoder, nullptr);
    drain();
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_DirectLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
