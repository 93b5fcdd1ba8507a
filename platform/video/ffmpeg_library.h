// FFmpeg's libraries, opened at run time rather than linked: together with what they link they
// are over a hundred shared objects, which would cost every process that links the video
// stand-in some 50 ms at start, whether it ever plays a video or not. They load on the first
// open of a video, or ahead of it on a worker thread (LoadVideoLibrariesAhead, platform/video/bink.h).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The functions the stand-in calls, each under its own name in namespace ff.
#define FFMPEG_FUNCTIONS(X)                                                                             \
  X(av_malloc) X(av_free) X(av_freep) X(av_dict_set) X(av_dict_free) X(av_log_set_level)               \
  X(av_frame_alloc) X(av_frame_free)                                                                   \
  X(av_frame_unref) X(av_frame_move_ref) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)       \
  X(av_channel_layout_default) X(av_channel_layout_uninit) X(avio_alloc_context) X(avio_context_free)   \
  X(avformat_alloc_context) X(avformat_open_input) X(avformat_find_stream_info) X(avformat_close_input) \
  X(avformat_flush) X(avformat_seek_file) X(av_find_best_stream) X(av_read_frame) X(av_seek_frame)     \
  X(avcodec_find_decoder) X(avcodec_alloc_context3) X(avcodec_free_context)                            \
  X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_flush_buffers) X(avcodec_send_packet)    \
  X(avcodec_receive_frame) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)                     \
  X(swr_alloc_set_opts2) X(swr_init) X(swr_free) X(swr_get_out_samples) X(swr_convert)

namespace ff {
#define FFMPEG_DECLARE(name) extern decltype(&::name) name;
FFMPEG_FUNCTIONS(FFMPEG_DECLARE)
#undef FFMPEG_DECLARE
}  // namespace ff

// Loads the libraries (or waits for the load under way) and tells whether every function of ff
// was found; the first failure is reported on stderr once. Main thread only.
bool VideoLibrariesLoaded();
