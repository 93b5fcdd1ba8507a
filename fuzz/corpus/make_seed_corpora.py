#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: fuzz/corpus/<target>/<seed>.

Each seed is a small, valid input in the form its target reads (a first byte that picks a
reader or mode comes first where the target takes one), so that a run of a few seconds starts
inside the formats instead of at their first check. Text seeds come from the sample data set
(apps/sampledata) when its folder is given; the binary formats are written here.

    python3 fuzz/corpus/make_seed_corpora.py [SAMPLE_DATA_FOLDER]

The seeds are committed; run this again after a format changes.
"""
import io
import os
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MAX_SEED = 4096


def write(target, name, data):
    if isinstance(data, str):
        data = data.encode("latin-1")
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data[:MAX_SEED])


# ---- sound ----------------------------------------------------------------------------------

def wav(fmt, channels, bits, block_align, data, rate=22050, extra=b""):
    fmt_body = struct.pack("<HHIIHH", fmt, channels, rate, rate * block_align, block_align, bits) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_body)) + fmt_body
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone16(frames, channels):
    return b"".join(struct.pack("<h", (i * 977) % 20000 - 10000) for i in range(frames * channels))


def adpcm_block(channels, block_align):
    head = b"".join(struct.pack("<hBB", 1000 * (c + 1), 20, 0) for c in range(channels))
    return head + bytes((i * 37) & 0xFF for i in range(block_align - len(head)))


def sound_seeds():
    write("wav_image_fuzzer", "pcm16_mono.wav", wav(1, 1, 16, 2, tone16(200, 1)))
    write("wav_image_fuzzer", "pcm8_stereo.wav", wav(1, 2, 8, 2, bytes((i * 13) & 0xFF for i in range(301))))
    for channels in (1, 2):
        align = 36 * channels
        extra = struct.pack("<HH", 2, (align - 4 * channels) * 2 // channels + 1)
        write("wav_image_fuzzer", "adpcm_%d.wav" % channels,
              wav(0x11, channels, 4, align, adpcm_block(channels, align) * 3, extra=extra))
    # A bank: count, (offset, size) per entry, then the WAV images.
    images = [wav(1, 1, 16, 2, tone16(40, 1)), wav(1, 2, 8, 2, bytes(range(64)))]
    table_end = 4 + 8 * len(images)
    table, blobs, at = b"", b"", table_end
    for image in images:
        table += struct.pack("<II", at, len(image))
        blobs += image
        at += len(image)
    write("sound_bank_fuzzer", "two_sounds.bin", struct.pack("<I", len(images)) + table + blobs)
    write("sound_stream_fuzzer", "pcm16_stereo.wav", wav(1, 2, 16, 4, tone16(300, 2)))
    # An ID3v2 tag declaring 2^28 - 1 bytes before the stream.
    write("sound_stream_fuzzer", "id3_tag_past_end.mp3", b"ID3\x04\0\0\x7F\x7F\x7F\x7F" + bytes(64))


# ---- compressed blocks ----------------------------------------------------------------------

TEXT = b"The dragon's hoard lies beyond the northern gate; bring the crystal key. " * 12


def compressed_seeds():
    for name, data in (("text", TEXT), ("run", b"\0" * 3000), ("short", b"abc")):
        packed = zlib.compress(data, 9)
        write("zlib_block_fuzzer", name + ".blk", struct.pack("<II", len(data), len(packed)) + packed)
    # The LZH target: first byte even = a raw block; odd = bytes its encoder packs (the second
    # byte counts the damages at the end).
    write("lzh_block_fuzzer", "stored.blk", b"\0" + struct.pack("<III", len(TEXT), len(TEXT), 0) + TEXT)
    write("lzh_block_fuzzer", "encoded_text", b"\1\0" + TEXT)
    write("lzh_block_fuzzer", "encoded_damaged", b"\1\2" + TEXT + b"\x10\x55\x40\xAA")
    # ZIP archives as the game's .dat archives hold them: deflated and stored members in folders.
    for name, method in (("deflated.dat", zipfile.ZIP_DEFLATED), ("stored.dat", zipfile.ZIP_STORED)):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", method) as archive:
            for member, data in (("Data/Item.bin", TEXT), ("Data/Sub/Man.qv4", b"man"), ("Data/Empty/", b"")):
                info = zipfile.ZipInfo(member, date_time=(2005, 7, 1, 12, 0, 0))
                info.compress_type = method
                archive.writestr(info, data)
        write("zip_archive_fuzzer", name, buffer.getvalue())


# ---- pictures -------------------------------------------------------------------------------

def pixels(width, height, channels):
    return bytes(((x * 40 + y * 16 + c * 80) & 0xFF) for y in range(height) for x in range(width)
                 for c in range(channels))


def tga(width, height, bits, rle=False, top_down=False):
    channels = bits // 8
    data = pixels(width, height, channels)
    if rle:
        body = b""
        row = width * channels
        for y in range(height):
            line = data[y * row:(y + 1) * row]
            body += bytes([0x80 | 1]) + line[:channels]  # a run of two
            body += bytes([width - 3]) + line[2 * channels:]  # the rest raw
        data = body
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if rle else 2, 0, 0, 0, 0, 0, width, height, bits,
                       (0x20 if top_down else 0) | (8 if bits == 32 else 0))
    return head + data


def bmp(width, height):
    row = (width * 3 + 3) & ~3
    data = b"".join(pixels(width, 1, 3) + b"\0" * (row - width * 3) for _ in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54) + info + data


def png(width, height):
    raw = b"".join(b"\0" + pixels(width, 1, 4) for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def picture_seeds():
    write("tga_reader_fuzzer", "rgb24.tga", tga(6, 4, 24))
    write("tga_reader_fuzzer", "rgba32_top_down.tga", tga(6, 4, 32, top_down=True))
    write("tga_reader_fuzzer", "rle24.tga", tga(6, 4, 24, rle=True))
    write("d3dx_image_fuzzer", "rgb24.bmp", bmp(5, 3))
    write("d3dx_image_fuzzer", "rgba.png", png(4, 4))
    write("d3dx_image_fuzzer", "rle24.tga", tga(6, 4, 24, rle=True))
    # The image target: first byte % 3 picks a raw picture (0), an encoded JPEG of the given
    # size and quality (1) or a BMP made from header fields (2).
    write("image_file_fuzzer", "raw_bmp", b"\0" + bmp(5, 3))
    write("image_file_fuzzer", "jpeg_8x8", b"\1" + bytes([7, 7, 80]) + pixels(8, 8, 3))
    write("image_file_fuzzer", "bmp_fields", b"\2" + bytes([0, 5, 0, 3, 0, 1, 0, 0, 0, 0]) + pixels(5, 3, 3))
    # RLX frames: width, height and row gap, then the stream.
    write("rlx_decoder_fuzzer", "frame_8x4", bytes([8, 4, 0]) + bytes((i * 7) & 0xFF for i in range(120)))
    # Icons: the first five bytes are the small counts of the tables that follow.
    write("anim_icon_fuzzer", "tables", bytes([4, 4, 2, 1, 3]) + struct.pack("<7i", 0, 0, 0, 0, 100, 1, 1) +
          struct.pack("<3i", 1, 2, 0) + b"".join(struct.pack("<4i", f, 0, f + 1, 2) for f in range(4)) +
          pixels(4, 2, 3))


def cursor_bitmap(width, height, bits):
    palette = b"" if bits > 8 else b"".join(struct.pack("<I", (i * 0x102030) & 0xFFFFFF) for i in range(1 << bits))
    color_stride = ((width * bits + 31) // 32) * 4
    mask_stride = ((width + 31) // 32) * 4
    colors = bytes((i * 29) & 0xFF for i in range(color_stride * height))
    mask = bytes((0xF0 if y % 2 else 0x0F) for y in range(height) for _ in range(mask_stride))
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    return info + palette + colors + mask


def cursor(images, kind=2):
    directory = struct.pack("<HHH", 0, kind, len(images))
    at = 6 + 16 * len(images)
    entries, bodies = b"", b""
    for width, height, bits in images:
        body = cursor_bitmap(width, height, bits)
        entries += struct.pack("<BBBBHHII", width, height, 0, 0, 1, 2, len(body), at)
        bodies += body
        at += len(body)
    return directory + entries + bodies


def cursor_seeds():
    write("cursor_file_fuzzer", "argb32.cur", cursor([(8, 8, 32)]))
    write("cursor_file_fuzzer", "two_sizes.cur", cursor([(4, 4, 4), (8, 8, 1)]))
    write("cursor_file_fuzzer", "rgb24.ico", cursor([(6, 4, 24)], kind=1))
    icon = cursor([(8, 8, 8)])
    anih = struct.pack("<9I", 36, 1, 1, 0, 0, 32, 1, 10, 1)
    frames = b"fram" + b"icon" + struct.pack("<I", len(icon)) + icon
    body = b"ACON" + b"anih" + struct.pack("<I", len(anih)) + anih + b"LIST" + struct.pack("<I", len(frames)) + frames
    write("cursor_file_fuzzer", "one_frame.ani", b"RIFF" + struct.pack("<I", len(body)) + body)


# ---- network and update texts ---------------------------------------------------------------

def launcher_seeds():
    replies = "220 ready\r\n331 password\r\n230 in\r\n200 ok\r\n213 1048576\r\n" \
              "227 Entering Passive Mode (127,0,0,1,19,137)\r\n150 go\r\n226 done\r\n"
    write("launcher_server_reply_fuzz", "ftp_replies", "\0" + replies)
    write("launcher_server_reply_fuzz", "http_header",
          "\1HTTP/1.1 200 OK\r\nContent-Length: 5\r\nServer: test\r\n\r\nhello")
    write("launcher_server_reply_fuzz", "http_chunked_header",
          "\1HTTP/1.1 206 Partial\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
    write("launcher_server_reply_fuzz", "chunked_body", "\x0b5\r\nhello\r\na;x=1\r\n0123456789\r\n0\r\n\r\n")
    update_ini = "[Update]\r\nVer=1.0.10\r\nLoaderVer=1.1\r\nLastVer=1.0.9\r\n" \
                 "LastSource=http://10.0.0.1/zv/pack.dat\r\nServer=ftp://10.0.0.1/zv\r\n"
    write("update_files_fuzzer", "update_ini", "\0" + update_ini)
    file_list = "[INFO]\r\nServer=http://s/zv\r\nTime_Mark=0\r\n[VERSION]\r\nVer=1.0.8\r\nPath=a/\r\n" \
                "File=one,Data,,1\r\nVer=1.0.9\r\nPath=b/\r\nFile=two,Data,Map,2\r\nFile=readme.txt,,Docs,3\r\n"
    write("update_files_fuzzer", "file_list", "\1[Version]\r\nVer=1.0.8\r\n" + file_list)


# ---- text files of the sample data set ------------------------------------------------------

def sample_seeds(folder):
    def read(relative):
        path = os.path.join(folder, relative)
        return open(path, "rb").read() if os.path.exists(path) else None

    texts = {
        "AllDesignFile.ini": read("Cfg_ZV/AllDesignFile.ini"),
        "Source.txt": read("Cfg_ZV/Source.txt"),
        "System.cfg": read("Cfg_ZV/System.cfg"),
        "Game3D.cfg": read("Game3D.cfg"),
        "JoyStick.cfg": read("JoyStick.cfg"),
    }
    for name, data in texts.items():
        if data is None:
            continue
        for target in ("config_files_fuzzer", "init_file_reader_fuzzer", "engine_text_fuzzer",
                       "text_table_file_fuzzer"):
            write(target, name, data)
    # The first frames of a sample music track.
    music = read("Music/Battle.mp3")
    if music:
        write("sound_stream_fuzzer", "Battle.mp3", music)
    if texts["Source.txt"]:
        write("source_data_file_fuzzer", "Source.txt", texts["Source.txt"])
        write("source_data_file_fuzzer", "ZV_Source.txt", read("ZV/Cfg/Source.txt") or b"")
    # The message table, cut to its first records and messages ("MSGV2.0", record and message
    # counts, 48-byte records, then length-prefixed texts).
    table = read("Data/MainText.msg")
    if table and table[:8] == b"MSGV2.0\0":
        records, messages = struct.unpack_from("<ii", table, 8)
        keep_records, keep_messages = min(records, 8), min(messages, 24)
        at = 16 + records * 48
        texts = b""
        for _ in range(keep_messages):
            (length,) = struct.unpack_from("<i", table, at)
            texts += table[at:at + 4 + length]
            at += 4 + length
        write("message_table_fuzzer", "MainText_start.msg", table[:8] + struct.pack("<ii", keep_records, keep_messages) +
              table[16:16 + keep_records * 48] + texts)
    # The data tables: first byte picks the table, second byte odd = the whole file.
    for which, relative in ((0, "Data/EventData.dat"), (2, "Data/ItemHelp.dat"), (3, "Data/ItemBuy.dat"),
                            (4, "Data/MakeDrug.dat"), (5, "Data/Pet.dat")):
        data = read(relative)
        if data is not None and len(data) + 2 <= MAX_SEED:
            write("game_table_loader_fuzzer", os.path.basename(relative), bytes([which, 1]) + data)
            write("table_file_fuzzer", os.path.basename(relative), data)


def man_seeds(folder):
    """The field character: its man edit tables, 2D image data and save blocks."""
    def record(box, stand, walk, run, actions, sequence):
        head = struct.pack("<10i", box, box, box, box, 1, len(sequence) - 1, len(actions), stand, walk, run)
        return head + b"".join(struct.pack("<6i", *a) for a in actions) + struct.pack("<%di" % len(sequence), *sequence)

    def edit_table(records):
        out = b"WQ7 ManEdit".ljust(40, b"\0") + struct.pack("<i", len(records))
        at = 44 + 8 * len(records)
        for r in records:
            out += struct.pack("<II", at, len(r))
            at += len(r)
        return out + b"".join(records)

    four = record(20, 4, 0, 0, [(0, 1, 100, 0, d, 1) for d in range(4)], [1, 0])
    holes = record(20, 8, 8, 0, [(0, 0 if a == 2 else 2, 90, 4, a % 8, a) for a in range(16)], [1, 2, 0])
    write("game_man_edit_fuzzer", "three_records.bin", edit_table([four, holes, four]))
    edit = open(os.path.join(folder, "Data/ManEdit2D.dat"), "rb").read()
    write("game_man_edit_fuzzer", "ManEdit2D.dat", edit)
    lantern = open(os.path.join(folder, "Object/Lantern.img"), "rb").read()
    # The lantern's first two frames, unpacked: head, frame table, palettes, pixel and alpha streams.
    data = zlib.decompress(lantern[8:])
    pixel_at, table_at, palette_at, alpha_at = struct.unpack_from("<4i", data, 24)
    entries = [list(struct.unpack_from("<8i", data, table_at + 32 * f)) for f in range(2)]
    pixels = b"".join(data[pixel_at + e[6]:pixel_at + e[6] + e[4]] for e in entries)
    alphas = b"".join(data[alpha_at + e[7]:alpha_at + e[7] + e[5]] for e in entries)
    entries[1][6], entries[1][7] = entries[0][4], entries[0][5]
    table = b"".join(struct.pack("<8i", *e) for e in entries)
    palettes = data[palette_at:palette_at + 2 * 768]
    head = struct.pack("<10i", 0, 0, 0, 2, 0, 0, 40 + 64 + 1536, 40, 40 + 64, 40 + 64 + 1536 + len(pixels))
    write("game_man_image_fuzzer", "lantern_two_frames.bin", head + table + palettes + pixels + alphas)
    # A man on a two-step route: the 556-byte block, then its steps.
    block = bytearray(556)
    struct.pack_into("<11i", block, 0, 0, 400, 300, 7, 48, 24, 87, 175, -44, -150, 0)
    struct.pack_into("<7i", block, 44, 31, 0, 3, 0, 0, 3, 2)
    block[72:74] = b"\xa6\xd1"
    struct.pack_into("<10i", block, 112, 0x102, 0, 0, 2, 0, 500, 300, 0, 2, 1)
    struct.pack_into("<5i", block, 272, 1, 1, 2, 11, 0)
    struct.pack_into("<8i", block, 292, *range(1, 9))
    struct.pack_into("<ii", block, 420, 44, 150)
    block[428:441] = b"Char\\Fig.BWC"
    write("game_man_save_fuzzer", "two_step_route.bin", bytes(block) + struct.pack("<4i", 5, 2, 3, 0))
    write("game_man_save_fuzzer", "two_blocks.bin", bytes(block) + struct.pack("<4i", 5, 2, 3, 0) + bytes(556))


def shell_seeds():
    # Music lists behind the fuzzer's own 40-byte ID text: count, then the packed names.
    write("music_list_fuzzer", "three_tracks", struct.pack("<i", 3) + b"Title.wav\0Field.mp3\0Battle.mp3\0")
    write("music_list_fuzzer", "count_past_names", struct.pack("<i", 4) + b"a.wav\0b")
    # Video containers behind the ID text: count, {offset, size} entries, then the video.
    video_path = os.path.join(HERE, "video_fuzzer", "mpeg4_16x16.avi")
    with open(video_path, "rb") as f:
        video = f.read()
    entries = 2
    table = b"".join(struct.pack("<ii", 44 + 8 * entries, len(video)) for _ in range(entries))
    write("video_container_fuzzer", "two_entries", struct.pack("<i", entries) + table + video[:MAX_SEED - 64])
    write("video_container_fuzzer", "entry_past_end", struct.pack("<i", 1) + struct.pack("<ii", 1 << 30, 8))
    # Facial files of both kinds.
    def facial(kind, records):
        body = b"Face01".ljust(64, b"\0")
        body += b"".join(struct.pack("<4i", i + 1, i + 2, i + 3, i + 4) + bytes(32) for i in range(records))
        body += bytes(32)
        return b"BFACIAL".ljust(32, b"\0") + struct.pack("<ii", kind, len(body)) + body
    write("facial_file_fuzzer", "kind0.BFB", facial(0, 50))
    write("facial_file_fuzzer", "kind1_cut.BFB", facial(1, 129))


# ---- models --------------------------------------------------------------------------------

def chunk(kind, index, payload):
    return struct.pack("<III", kind, index, len(payload)) + payload


def material_element(frames, stages=0):
    """A qv4 element chunk of no vertices whose material declares frames x stages layers."""
    body = struct.pack("<7I", 256, 1, 0, 3, 0, 0, 0) + struct.pack("<I", 1)
    body += struct.pack("<13f", *([0.5] * 13)) + struct.pack("<II", frames, stages)
    body += struct.pack("<4I", 0, 0, 0, 0) + struct.pack("<I", 0)
    return chunk(25, 0, body)


def model_seeds():
    # A material of 1,101,004,800 frames of no stages: its frame table's int size wrapped.
    element = material_element(1101004800)
    write("model_qv4_fuzzer", "material_frames_overflow.qv4", element + chunk(0, 0, b""))
    name = b"box\0"
    scene = chunk(14, 0, struct.pack("<III", 1, 1, 0))
    scene += chunk(17, 0, struct.pack("<I", len(name)) + name) + element + struct.pack("<III", 0, 0, 0)
    scene += chunk(20, 1, struct.pack("<I", 0xFFFFFFFF)) + struct.pack("<III", 0, 0, 0)
    write("model_binary_scene_fuzzer", "material_frames_overflow.qvn", scene)
def battle_seeds():
    """The fight-area tables (first byte: 0 formations, 1 areas, 2 talks, 3 enemy defaults; the
    rest follows the ID text), a reward table after its ID text, and enemy-area save sections
    (first byte 1: the map of four areas)."""
    def words(*values):
        return struct.pack("<%di" % len(values), *values)
    def formation(slots):
        body = words(0) + bytes(16) + words(0, 0, 0, 0)
        body += b"".join(words(s, m, 0, 0, 0, 0) for s, m in slots)
        return body + bytes(24 * (25 - len(slots)))
    target = "game_fight_area_tables_fuzzer"
    write(target, "formations", b"\0" + words(2, 0, 1, 1, 2) + formation([(1, 1), (2, 2)]) +
          formation([(6, 1)]) + formation([(7, 2)]))
    def area(kind, value, chance, arrays, enemies):
        return words(0, 33, kind, value, *arrays, chance, 10, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0,
                     0, 3, *enemies)
    areas = [area(1, 30, 1, (1, 0, 0, 0), (1, 2, 0, 0, 0, 0)), area(3, 20, 10, (1, 2, 0, 0), (2, 0, 0, 0, 0, 0)),
             area(2, 0, 0, (2, 0, 0, 0), (0, 0, 0, 1, 1, 0))]
    write(target, "areas", b"\1" + words(2, 0, 1, 0, 0, 0, 0, 4, 3, 0, 0) + b"".join(areas))
    line = words(1) + b"line".ljust(32, b"\0") + words(0, 0, 0, 0, 0, 0, 0, 0)
    write(target, "talks", b"\2" + words(1, 0, 2, 0) + line + line)
    kind = words(*([0] * 5), 1, *([0] * 10), 2, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0)
    metier = words(0, 1, 1, 0, 0) + b"hit".ljust(20, b"\0") + words(1, *([0] * 11), 7, 0)
    enemy = b"wolf".ljust(20, b"\0") + words(1, 3, 0, 2, 1, 20, 0, 0, 0, 4, 9, 0, 30, 10, 0, 0, 0, 90, 5,
                                              10, 10, 10, 10, 10, 0, 1, 1, 50, *([0] * 8), 101, 1, *([0] * 8))
    write(target, "enemy_defaults", b"\3" + words(1, 2, 1) + kind + words(0, 2) + metier + metier + enemy)
    record = words(1, 0, 5, 250, 30, 5)
    write("game_special_item_table_fuzzer", "two_records", words(0, 2, 52) + record + record)
    write("game_special_item_table_fuzzer", "offset_past_end", words(0, 1, 4096) + record)
    # The refusals at their edges: a count one past the records, a negative count, records cut
    # one word short, an offset off the word grid; and an empty table ending at its header.
    write("game_special_item_table_fuzzer", "count_past_end", words(0, 2, 52) + record)
    write("game_special_item_table_fuzzer", "negative_count", words(0, -1, 52) + record)
    write("game_special_item_table_fuzzer", "record_cut_short", words(0, 1, 52) + record[:-4])
    write("game_special_item_table_fuzzer", "offset_off_grid", words(0, 1, 54) + bytes(2) + record)
    write("game_special_item_table_fuzzer", "no_records", words(0, 0, 52))
    row = words(2, 600, 1)
    write("game_enemy_schedule_save_fuzzer", "three_rows", b"\1" + words(3) + row * 3)
    write("game_enemy_schedule_save_fuzzer", "five_rows", b"\1" + words(5) + row * 5)
    write("game_enemy_schedule_save_fuzzer", "rows_past_end", b"\1" + words(4) + row * 2)
    # Martial-art edit records (776 bytes: 34 words, 32 connection triples, 256 spare bytes);
    # the target writes the identifier in front of an even first byte.
    strike = words(0, 0, 0, 0, 0, 16, 0, *([0] * 20), -1, *([0] * 6)) + bytes(384) + bytes(256)
    run_up = (words(1, 0, 0, 0, 0, 16, 0, 6, *([0] * 17), 188, 1, 8, *([0] * 6)) + words(3, 4, 3)
              + bytes(372) + bytes(256))
    write("game_martial_art_edit_fuzzer", "two_records", words(2) + strike + run_up)
    write("game_martial_art_edit_fuzzer", "count_past_end", words(4) + strike + run_up)
def talk_seeds(folder):
    """The field's talk files of the sample set, without the 40-byte ID field that the targets
    put in front (the head target writes the head file's own ID)."""
    for target, path in (("dialog_file_fuzzer", "Bin/Dialog/Dia001.bin"),
                         ("dialog_file_fuzzer", "Bin/Dialog/Dia002.bin"),
                         ("auto_dialog_file_fuzzer", "Bin/AutoDialog/Auto001.bin"),
                         ("auto_dialog_file_fuzzer", "Bin/AutoDialog/Auto999.bin"),
                         ("narrate_file_fuzzer", "Data/Narrate.dat")):
        with open(os.path.join(folder, path), "rb") as f:
            write(target, os.path.basename(path), f.read()[40:])
    # Two small heads of 8 x 4 pixels with alpha, each one zlib block.
    heads = []
    for colour in (0x7C00, 0x001F):
        raw = struct.pack("<32H", *([colour] * 32)) + bytes(range(0, 256, 8))
        packed = zlib.compress(raw, 9)
        heads.append(struct.pack("<II", len(raw), len(packed)) + packed)
    index, offset = b"", 12 + 8 * len(heads) + 40
    for h in heads:
        index += struct.pack("<ii", offset, len(h))
        offset += len(h)
    write("dialog_head_fuzzer", "two_heads", struct.pack("<iii", len(heads), 8, 4) + index + b"".join(heads))


def main():
    battle_seeds()
    sound_seeds()
    model_seeds()
    shell_seeds()
    compressed_seeds()
    picture_seeds()
    cursor_seeds()
    launcher_seeds()
    if len(sys.argv) > 1:
        sample_seeds(sys.argv[1])
        man_seeds(sys.argv[1])
        talk_seeds(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
