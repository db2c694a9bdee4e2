"""Writing and reading the Windows BMP files the game loads.

Only the forms the game uses: a 14-byte file header, the 40-byte
BITMAPINFOHEADER, a full colour table (256 entries at 8 bits, 16 at 4 bits),
rows bottom-up, no compression, resolutions 0, no timestamps: the same
pixels always give the same bytes.
"""

import struct

import numpy as np


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def encode(pixels, table, bits=8):
    """BMP bytes of an index picture.

    pixels: 2-D uint8 array, row 0 at the top.
    table: list of (r, g, b), 256 entries at 8 bits, 16 at 4 bits, 2 at 1 bit.
    """
    pixels = np.asarray(pixels, dtype=np.uint8)
    height, width = pixels.shape
    colours = 1 << bits
    if len(table) != colours:
        raise ValueError("a %d-bit picture needs a %d-entry table" % (bits, colours))
    if pixels.max(initial=0) >= colours:
        raise ValueError("index out of the %d-bit range" % bits)
    stride = row_bytes(width, bits)
    body = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = pixels[y]
        if bits == 8:
            data = row.tobytes()
        elif bits == 4:
            padded = np.zeros(width + (width & 1), dtype=np.uint8)
            padded[:width] = row
            data = ((padded[0::2] << 4) | padded[1::2]).astype(np.uint8).tobytes()
        elif bits == 1:
            data = np.packbits(row.astype(bool)).tobytes()
        else:
            raise ValueError("only 1, 4 and 8 bits")
        body += data + b"\0" * (stride - len(data))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in table)
    offset = 14 + 40 + len(pal)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(body), 0, 0, colours, 0)
    head = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    return head + info + pal + bytes(body)


def decode(data):
    """(info dict, table [(r, g, b)], pixels uint8 array top row first)."""
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    size, _, _, offset = struct.unpack_from("<IHHI", data, 2)
    (hsize, width, height, planes, bits, comp, isize, xres, yres, used,
     important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    info = dict(file_size=size, offset=offset, header_size=hsize, width=width,
                height=height, planes=planes, bits=bits, compression=comp,
                image_size=isize, xres=xres, yres=yres, colours_used=used,
                colours_important=important, length=len(data))
    count = used or (1 << bits)
    table = []
    for k in range(count):
        b, g, r, _ = struct.unpack_from("<BBBB", data, 14 + hsize + 4 * k)
        table.append((r, g, b))
    stride = row_bytes(width, bits)
    rows = abs(height)
    pixels = np.zeros((rows, width), dtype=np.uint8)
    for k in range(rows):
        start = offset + k * stride
        raw = np.frombuffer(data, dtype=np.uint8, count=stride, offset=start)
        if bits == 8:
            line = raw[:width]
        elif bits == 4:
            line = np.empty(stride * 2, dtype=np.uint8)
            line[0::2] = raw >> 4
            line[1::2] = raw & 15
            line = line[:width]
        elif bits == 1:
            line = np.unpackbits(raw)[:width]
        else:
            raise ValueError("only 1, 4 and 8 bits")
        y = rows - 1 - k if height > 0 else k
        pixels[y] = line
    return info, table, pixels


# ---- icons and cursors ------------------------------------------------------------

def _icon_image(pixels, table, bits, transparent):
    """One ICO/CUR image: BITMAPINFOHEADER (height doubled), colour table,
    XOR bits bottom-up, AND mask (1 = transparent) bottom-up."""
    pixels = np.asarray(pixels, dtype=np.uint8)
    height, width = pixels.shape
    colours = 1 << bits
    if len(table) != colours:
        raise ValueError("a %d-bit image needs a %d-entry table" % (bits, colours))
    stride = row_bytes(width, bits)
    xor = bytearray()
    for y in range(height - 1, -1, -1):
        row = pixels[y]
        if bits == 8:
            data = row.tobytes()
        elif bits in (1, 4):
            per = 8 // bits
            padded = np.zeros((width + per - 1) // per * per, dtype=np.uint8)
            padded[:width] = row
            packed = np.zeros(len(padded) // per, dtype=np.uint8)
            for k in range(per):
                packed |= (padded[k::per] << (8 - bits * (k + 1))).astype(np.uint8)
            data = packed.tobytes()
        else:
            raise ValueError("only 1, 4 and 8 bits")
        xor += data + b"\0" * (stride - len(data))
    mstride = row_bytes(width, 1)
    mask = bytearray()
    for y in range(height - 1, -1, -1):
        bits_row = np.packbits(np.asarray(transparent[y], dtype=np.uint8)).tobytes()
        mask += bits_row + b"\0" * (mstride - len(bits_row))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in table)
    info = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0,
                       len(xor) + len(mask), 0, 0, 0, 0)
    return info + pal + bytes(xor) + bytes(mask)


def encode_icon(images, hotspot=None):
    """ICO bytes (or CUR bytes when hotspot = (x, y) is given) of images
    [(pixels, table, bits, transparent mask)], largest first."""
    kind = 1 if hotspot is None else 2
    head = struct.pack("<HHH", 0, kind, len(images))
    bodies = [_icon_image(*im) for im in images]
    offset = 6 + 16 * len(images)
    entries = b""
    for (pixels, table, bits, _), body in zip(images, bodies):
        h, w = np.asarray(pixels).shape
        count = 0 if bits >= 8 else 1 << bits
        if hotspot is None:
            planes, bitcount = 1, bits
        else:
            planes, bitcount = hotspot
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, count, 0, planes, bitcount,
                               len(body), offset)
        offset += len(body)
    return head + entries + b"".join(bodies)


def decode_icon(data):
    """(kind 1 icon / 2 cursor, [entry dict with info, table, pixels, mask])."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    out = []
    for k in range(count):
        w, h, colours, _, planes, bitcount, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * k)
        (hsize, width, height2, pl, bits, comp, isize, _, _, used, _) = struct.unpack_from(
            "<IiiHHIIiiII", data, offset)
        n = used or (1 << bits)
        table = [struct.unpack_from("<BBBB", data, offset + hsize + 4 * i)[2::-1] for i in range(n)]
        height = height2 // 2
        stride, mstride = row_bytes(width, bits), row_bytes(width, 1)
        base = offset + hsize + 4 * n
        pixels = np.zeros((height, width), dtype=np.uint8)
        mask = np.zeros((height, width), dtype=bool)
        for r in range(height):
            y = height - 1 - r
            raw = np.frombuffer(data, dtype=np.uint8, count=stride, offset=base + r * stride)
            line = np.unpackbits(raw) if bits == 1 else raw
            if bits == 4:
                line = np.empty(stride * 2, dtype=np.uint8)
                line[0::2], line[1::2] = raw >> 4, raw & 15
            pixels[y] = line[:width]
            mraw = np.frombuffer(data, dtype=np.uint8, count=mstride,
                                 offset=base + height * stride + r * mstride)
            mask[y] = np.unpackbits(mraw)[:width] == 1
        out.append(dict(entry_width=w or 256, entry_height=h or 256, entry_colours=colours,
                        planes=planes, bitcount=bitcount, size=size, offset=offset,
                        header_size=hsize, width=width, height2=height2, bits=bits,
                        compression=comp, image_size=isize, table=table,
                        pixels=pixels, mask=mask))
    return kind, out
