# SPDX-License-Identifier: GPL-3.0-or-later
"""Pictures of windows, as ImageMagick's import writes them in binary PPM."""


class Picture:
    """An RGB picture read from binary PPM; pixel(x, y) gives an (r, g, b) tuple."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self._data = data

    @classmethod
    def from_ppm(cls, data):
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        magic, width, height, maximum = fields
        if magic != b"P6" or maximum != b"255":
            raise ValueError(f"not an 8-bit binary PPM: {magic!r} {maximum!r}")
        width, height = int(width), int(height)
        pixels = data[pos + 1:pos + 1 + width * height * 3]
        if len(pixels) != width * height * 3:
            raise ValueError("PPM picture is truncated")
        return cls(width, height, pixels)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._data[i:i + 3])

    def region_digest(self, left, top, right, bottom):
        """A value that changes when anything inside the region is repainted differently."""
        rows = [self._data[(y * self.width + left) * 3:(y * self.width + right) * 3]
                for y in range(top, bottom)]
        return hash(b"".join(rows))

    def ink(self, left, top, right, bottom):
        """How much inside the region is not white: the colour values below 255. It grows with
        whatever is drawn on a white box; a caret alone adds little."""
        rows = (self._data[(y * self.width + left) * 3:(y * self.width + right) * 3]
                for y in range(top, bottom))
        return sum(len(row) - row.count(255) for row in rows)
