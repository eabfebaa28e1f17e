// Reads the PNG files Chromium's screenshots are (8 bits a channel, RGB or RGBA, not interlaced)
// into { width, height, pixel(x, y) -> [r, g, b] in 0..1 }, and measures colours in them.

import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colourType = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colourType !== 2 && colourType !== 6)) {
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colourType}, interlace ${interlace})`);
      }
      channels = colourType === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const previous = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? out[i - channels] : 0;
      const b = previous ? previous[i] : 0;
      const c = previous && i >= channels ? previous[i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = value & 0xff;
    }
  }
  return {
    width,
    height,
    pixel(x, y) {
      const at = y * stride + x * channels;
      return [pixels[at] / 255, pixels[at + 1] / 255, pixels[at + 2] / 255];
    },
  };
}

// '#RRGGBB' or [r, g, b] in 0..1 to [r, g, b].
export function rgb(colour) {
  if (Array.isArray(colour)) return colour;
  const n = parseInt(colour.slice(1), 16);
  return [(n >> 16) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255];
}

// How many pixels look like `colour` lit brighter or darker: a multiple k of it (k from 0.35 to
// 1.5, so shade and light count) within `tolerance`, summed over the channels.
export function countLike(picture, colour, tolerance = 0.12) {
  const target = rgb(colour);
  const norm = target[0] ** 2 + target[1] ** 2 + target[2] ** 2;
  let count = 0;
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const c = picture.pixel(x, y);
      const k = (c[0] * target[0] + c[1] * target[1] + c[2] * target[2]) / norm;
      if (k < 0.35 || k > 1.5) continue;
      const off = Math.abs(c[0] - k * target[0]) + Math.abs(c[1] - k * target[1]) + Math.abs(c[2] - k * target[2]);
      if (off < tolerance) ++count;
    }
  }
  return count;
}

// How many different colours the picture has, counted on a grid of 16 levels a channel.
export function colourCount(picture) {
  const seen = new Set();
  for (let y = 0; y < picture.height; y += 2) {
    for (let x = 0; x < picture.width; x += 2) {
      const [r, g, b] = picture.pixel(x, y);
      seen.add(((r * 15) | 0) * 256 + ((g * 15) | 0) * 16 + ((b * 15) | 0));
    }
  }
  return seen.size;
}
