#!/usr/bin/python3
"""Writes one set of synthetic grid nodes as a QWN grid file and its twins for other tools.

Every node is offset + scale * u with u a 16-bit unsigned integer and scale a power of two, so
the float32 values of the GTX and NTv2 twins hold the nodes exactly.

  geoid  -- a separation grid: <out>.grd (QWN, float32) and <out>.gtx (big-endian GTX).
            With --global the grid covers the earth as a PGM geoid wants it (rows from 90N to
            90S with both poles, columns from 0E at spacing 360/width with no 360 column);
            <out>.pgm is written too and the QWN twin repeats the 0E column at 360E.
  shifts -- a latitude-shift and a longitude-shift grid in arc seconds (the longitude shift
            positive towards the west): <out>_lat.grd, <out>_lon.grd (QWN, float32) and
            <out>.gsb (NTv2: rows south to north, each from east to west, longitudes positive
            west).

Usage: geodetic_grid_twins.py geoid|shifts --out PREFIX [--south S --west W --spacing D
       --rows R --columns C] [--global] [--offset O] [--scale-log2 K] [--seed N] [--name NAME]

--name puts the grid's name (up to 32 printable ASCII characters) into the QWN header at byte 16.
"""

import argparse
import math
import struct
import sys

MAX_ROWS = 10000  # the QWN byte-order test reads larger row counts as byte-reversed


def nodes(rows, columns, seed, phase):
    """Smooth 16-bit node values, row 0 southernmost, column 0 westernmost."""
    out = []
    for r in range(rows):
        row = []
        for c in range(columns):
            v = (math.sin(0.037 * r * (1 + seed % 5) + phase) * math.cos(0.023 * c + 0.5 * seed)
                 + 0.3 * math.sin(0.11 * (r + c) + seed))
            row.append(int(round(32768 + 25000 * v)) & 0xFFFF)
        out.append(row)
    return out


def qwn(path, south, west, spacing, rows, columns, values, name=''):
    """A QWN grid with float32 nodes, rows from the south."""
    north = south + (rows - 1) * spacing
    east = west + (columns - 1) * spacing
    header = bytearray(146)
    struct.pack_into('<h', header, 0, 1)
    header[2:2 + 14] = b'QWN GRID FILE\0'
    header[16:16 + len(name)] = name.encode('ascii')
    struct.pack_into('<6d', header, 48, south, north, west, east, spacing, spacing)
    struct.pack_into('<2i', header, 96, rows, columns)
    struct.pack_into('<4d', header, 104, 0.0, 0.0, -88.8888, 1.0)
    struct.pack_into('<h', header, 136, 2)
    header[140] = 0x02  # bilinear
    header[141] = 0x08  # float32
    header[142] = 0x01  # first row southernmost
    with open(path, 'wb') as f:
        f.write(header)
        for row in values:
            f.write(struct.pack('<%df' % len(row), *row))


def gtx(path, south, west, spacing, values):
    rows, columns = len(values), len(values[0])
    with open(path, 'wb') as f:
        f.write(struct.pack('>4d2i', south, west, spacing, spacing, rows, columns))
        for row in values:
            f.write(struct.pack('>%df' % columns, *row))


def pgm(path, offset, scale, raw):
    """raw: rows from the north, columns from 0E, no 360 column."""
    height, width = len(raw), len(raw[0])
    with open(path, 'wb') as f:
        f.write(b'P5\n')
        f.write(('# Offset %.17g\n# Scale %.17g\n' % (offset, scale)).encode())
        f.write(('%d %d\n65535\n' % (width, height)).encode())
        for row in raw:
            f.write(struct.pack('>%dH' % width, *row))


def ntv2(path, south, west, spacing, lat_seconds, lon_seconds):
    """NTv2 with one subgrid; limits in seconds, longitudes positive west."""
    rows, columns = len(lat_seconds), len(lat_seconds[0])
    north = south + (rows - 1) * spacing
    east = west + (columns - 1) * spacing

    def rec(key, fmt, value):
        k = key.ljust(8).encode()
        if fmt == 'i':
            return k + struct.pack('<i4x', value)
        if fmt == 'd':
            return k + struct.pack('<d', value)
        return k + value.ljust(8).encode()

    out = bytearray()
    out += rec('NUM_OREC', 'i', 11) + rec('NUM_SREC', 'i', 11) + rec('NUM_FILE', 'i', 1)
    out += rec('GS_TYPE', 's', 'SECONDS') + rec('VERSION', 's', 'NTv2.0')
    out += rec('SYSTEM_F', 's', 'LOCAL') + rec('SYSTEM_T', 's', 'WGS84')
    out += rec('MAJOR_F', 'd', 6378137.0) + rec('MINOR_F', 'd', 6356752.3142)
    out += rec('MAJOR_T', 'd', 6378137.0) + rec('MINOR_T', 'd', 6356752.3142)
    out += rec('SUB_NAME', 's', 'SYNTH') + rec('PARENT', 's', 'NONE')
    out += rec('CREATED', 's', '') + rec('UPDATED', 's', '')
    out += rec('S_LAT', 'd', south * 3600) + rec('N_LAT', 'd', north * 3600)
    out += rec('E_LONG', 'd', -east * 3600) + rec('W_LONG', 'd', -west * 3600)
    out += rec('LAT_INC', 'd', spacing * 3600) + rec('LONG_INC', 'd', spacing * 3600)
    out += rec('GS_COUNT', 'i', rows * columns)
    for r in range(rows):
        for c in reversed(range(columns)):
            # Both formats give longitude shifts positive towards the west.
            out += struct.pack('<4f', lat_seconds[r][c], lon_seconds[r][c], 0.0, 0.0)
    out += rec('END', 's', '')
    with open(path, 'wb') as f:
        f.write(out)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('kind', choices=['geoid', 'shifts'])
    p.add_argument('--out', required=True)
    p.add_argument('--south', type=float, default=45.0)
    p.add_argument('--west', type=float, default=5.0)
    p.add_argument('--spacing', type=float, default=0.125)
    p.add_argument('--rows', type=int, default=41)
    p.add_argument('--columns', type=int, default=49)
    p.add_argument('--global', dest='whole', action='store_true')
    p.add_argument('--offset', type=float, default=-32.0)
    p.add_argument('--scale-log2', type=int, default=-10)
    p.add_argument('--seed', type=int, default=1)
    p.add_argument('--name', default='')
    a = p.parse_args()
    if len(a.name) > 32 or any(not (32 <= ord(c) < 127) for c in a.name):
        sys.exit('a name is up to 32 printable ASCII characters')
    scale = 2.0 ** a.scale_log2
    if a.offset / scale != math.floor(a.offset / scale):
        sys.exit('offset must be a multiple of the scale')

    if a.kind == 'geoid':
        if a.whole:
            if (360.0 / a.spacing) != round(360.0 / a.spacing) or (180.0 / a.spacing) != round(180.0 / a.spacing):
                sys.exit('spacing must divide 180 and 360')
            width, height = int(round(360 / a.spacing)), int(round(180 / a.spacing)) + 1
            if height > MAX_ROWS:
                sys.exit('at most %d rows' % MAX_ROWS)
            raw_north_first = list(reversed(nodes(height, width, a.seed, 0.0)))
            pgm(a.out + '.pgm', a.offset, scale, raw_north_first)
            south_first = list(reversed(raw_north_first))
            values = [[a.offset + scale * u for u in row + row[:1]] for row in south_first]
            qwn(a.out + '.grd', -90.0, 0.0, a.spacing, height, width + 1, values, a.name)
            gtx(a.out + '.gtx', -90.0, 0.0, a.spacing, values)
        else:
            if a.rows > MAX_ROWS:
                sys.exit('at most %d rows' % MAX_ROWS)
            values = [[a.offset + scale * u for u in row] for row in nodes(a.rows, a.columns, a.seed, 0.0)]
            qwn(a.out + '.grd', a.south, a.west, a.spacing, a.rows, a.columns, values, a.name)
            gtx(a.out + '.gtx', a.south, a.west, a.spacing, values)
    else:
        if a.rows > MAX_ROWS:
            sys.exit('at most %d rows' % MAX_ROWS)
        lat = [[a.offset + scale * u for u in row] for row in nodes(a.rows, a.columns, a.seed, 0.0)]
        lon = [[a.offset + scale * u for u in row] for row in nodes(a.rows, a.columns, a.seed + 1, 1.0)]
        qwn(a.out + '_lat.grd', a.south, a.west, a.spacing, a.rows, a.columns, lat)
        qwn(a.out + '_lon.grd', a.south, a.west, a.spacing, a.rows, a.columns, lon)
        ntv2(a.out + '.gsb', a.south, a.west, a.spacing, lat, lon)


if __name__ == '__main__':
    main()
