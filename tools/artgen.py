#!/usr/bin/python3
"""Generates the sample art of the content pack from its text sources.

Every resources/art/*.xml describes images drawn from simple shapes, atlases that pack such images
into one texture with its property list (PNG, or JPEG for an image named ".jpg"), and bitmap fonts rendered from a TrueType file. Outputs are
written under resources/ and committed; run this after editing a source, or with --check to verify
that the committed files match their sources.

Coordinates are image pixels with the origin at the top-left corner, y growing downward.
Colours are hex RRGGBB or RRGGBBAA.
"""
import argparse
import io
import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources"))
SUPERSAMPLE = 4  # shapes are drawn larger and scaled down, which smooths their edges


def colour(text, default="FFFFFFFF"):
    text = (text or default).strip().lstrip("#")
    if len(text) == 6:
        text += "FF"
    if len(text) != 8:
        raise ValueError("bad colour: " + text)
    return tuple(int(text[i:i + 2], 16) for i in range(0, 8, 2))


def pair(text, sep="x"):
    a, b = text.split(sep)
    return float(a), float(b)


def numbers(text):
    return [float(v) for v in text.replace(",", " ").split()]


def draw_shapes(element, width, height):
    s = SUPERSAMPLE
    canvas = Image.new("RGBA", (width * s, height * s), (0, 0, 0, 0))
    for shape in element:
        layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
        draw = ImageDraw.Draw(layer)
        fill = colour(shape.get("fill")) if shape.get("fill") else None
        stroke = colour(shape.get("stroke")) if shape.get("stroke") else None
        line = int(round(float(shape.get("width", "0")) * s))
        if shape.tag == "rect":
            x, y, w, h = numbers(shape.get("rect", "0 0 %d %d" % (width, height)))
            box = [x * s, y * s, (x + w) * s - 1, (y + h) * s - 1]
            radius = float(shape.get("radius", "0")) * s
            draw.rounded_rectangle(box, radius=radius, fill=fill, outline=stroke, width=line)
        elif shape.tag == "circle":
            cx, cy = pair(shape.get("center"))
            r = float(shape.get("radius"))
            box = [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s]
            draw.ellipse(box, fill=fill, outline=stroke, width=line)
        elif shape.tag == "polygon":
            v = numbers(shape.get("points"))
            points = [(v[i] * s, v[i + 1] * s) for i in range(0, len(v) - 1, 2)]
            draw.polygon(points, fill=fill, outline=stroke, width=max(line, 1) if stroke else 0)
        elif shape.tag == "line":
            v = numbers(shape.get("points"))
            points = [(v[i] * s, v[i + 1] * s) for i in range(0, len(v) - 1, 2)]
            draw.line(points, fill=stroke or fill, width=max(line, s),
                      joint="curve" if shape.get("joint") == "round" else None)
        elif shape.tag == "gradient":
            top, bottom = colour(shape.get("from")), colour(shape.get("to"))
            vertical = shape.get("direction", "vertical") == "vertical"
            steps = layer.size[1] if vertical else layer.size[0]
            for i in range(steps):
                t = i / max(steps - 1, 1)
                c = tuple(int(round(top[k] + (bottom[k] - top[k]) * t)) for k in range(4))
                if vertical:
                    draw.line([(0, i), (layer.size[0], i)], fill=c)
                else:
                    draw.line([(i, 0), (i, layer.size[1])], fill=c)
        elif shape.tag == "text":
            font = ImageFont.truetype(os.path.join(ROOT, shape.get("font")), int(float(shape.get("size")) * s))
            cx, cy = pair(shape.get("center", "%gx%g" % (width / 2, height / 2)))
            draw.text((cx * s, cy * s), shape.get("value", ""), font=font, fill=fill or (255, 255, 255, 255),
                      anchor="mm", stroke_width=line, stroke_fill=stroke)
        else:
            raise ValueError("unknown shape <%s>" % shape.tag)
        if shape.get("blur"):
            layer = layer.filter(ImageFilter.GaussianBlur(float(shape.get("blur")) * s))
        canvas = Image.alpha_composite(canvas, layer)
    return canvas.resize((width, height), Image.LANCZOS) if s > 1 else canvas


def image_of(element):
    w, h = pair(element.get("size"))
    return draw_shapes(element, int(w), int(h))


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def jpeg_bytes(image):
    out = io.BytesIO()
    # JPEG has no alpha: the picture is laid on black, as a map background is opaque anyway.
    flat = Image.new("RGB", image.size, (0, 0, 0))
    flat.paste(image, mask=image.split()[3])
    flat.save(out, "JPEG", quality=85, optimize=True)
    return out.getvalue()


def image_bytes(name, image):
    """PNG, or JPEG for names ending in ".jpg"."""
    return jpeg_bytes(image) if name.lower().endswith(".jpg") else png_bytes(image)


def pack(images, padding, max_width):
    """Shelf packing, tallest first; returns positions and the texture size (powers of two)."""
    order = sorted(images, key=lambda item: (-item[1].size[1], item[0]))
    x = y = shelf = 0
    width = 0
    places = {}
    for name, image in order:
        w, h = image.size
        if x + w + padding > max_width and x > 0:
            y += shelf + padding
            x = shelf = 0
        places[name] = (x + padding, y + padding)
        x += w + padding
        shelf = max(shelf, h)
        width = max(width, x + padding)
    height = y + shelf + 2 * padding
    def pow2(v):
        p = 1
        while p < v:
            p *= 2
        return p
    return places, (pow2(width), pow2(height))


def plist(frames, texture_name, size):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(frames):
        (x, y), (w, h) = frames[name]
        lines += ['        <key>%s</key>' % name, '        <dict>',
                  '            <key>frame</key>', '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                  '            <key>offset</key>', '            <string>{0,0}</string>',
                  '            <key>rotated</key>', '            <false/>',
                  '            <key>sourceSize</key>', '            <string>{%d,%d}</string>' % (w, h),
                  '        </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>',
              '        <key>format</key>', '        <integer>2</integer>',
              '        <key>size</key>', '        <string>{%d,%d}</string>' % size,
              '        <key>textureFileName</key>', '        <string>%s</string>' % texture_name,
              '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(lines).encode()


def atlas(element):
    base = element.get("file")
    padding = int(element.get("padding", "2"))
    images = [(child.get("name"), image_of(child)) for child in element if child.tag == "image"]
    places, size = pack(images, padding, int(element.get("maxwidth", "1024")))
    texture = Image.new("RGBA", size, (0, 0, 0, 0))
    frames = {}
    for name, image in images:
        texture.paste(image, places[name])
        frames[name] = (places[name], image.size)
    return {base + ".png": png_bytes(texture),
            base + ".plist": plist(frames, os.path.basename(base) + ".png", size)}


def bitmap_font(element):
    base = element.get("file")
    size = int(element.get("size", "32"))
    font = ImageFont.truetype(os.path.join(ROOT, element.get("font")), size)
    chars = element.get("chars") or "".join(chr(c) for c in range(32, 127))
    fill = colour(element.get("fill"))
    stroke = colour(element.get("outline")) if element.get("outline") else None
    stroke_width = int(element.get("outlinewidth", "0")) if stroke else 0
    padding = 2 + stroke_width
    ascent, descent = font.getmetrics()
    line_height = ascent + descent + 2 * stroke_width
    glyphs = []
    for ch in chars:
        left, top, right, bottom = font.getbbox(ch, stroke_width=stroke_width, anchor="ls")
        w, h = max(right - left, 0), max(bottom - top, 0)
        image = Image.new("RGBA", (max(w, 1), max(h, 1)), (0, 0, 0, 0))
        if w and h:
            ImageDraw.Draw(image).text((-left, -top), ch, font=font, fill=fill, anchor="ls",
                                       stroke_width=stroke_width, stroke_fill=stroke)
        advance = int(round(font.getlength(ch))) + stroke_width
        # xoffset/yoffset place the glyph box relative to the pen at the top of the line.
        glyphs.append((ch, image, w, h, left, ascent + stroke_width + top, advance))
    places, tex_size = pack([(g[0], g[1]) for g in glyphs], padding, 512)
    texture = Image.new("RGBA", tex_size, (0, 0, 0, 0))
    page = os.path.basename(base) + ".png"
    lines = ['info face="%s" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             'padding=0,0,0,0 spacing=%d,%d' % (os.path.basename(element.get("font")), size, padding, padding),
             'common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0'
             % (line_height, ascent + stroke_width, tex_size[0], tex_size[1]),
             'page id=0 file="%s"' % page, 'chars count=%d' % len(glyphs)]
    for ch, image, w, h, xoff, yoff, advance in glyphs:
        x, y = places[ch]
        texture.paste(image, (x, y))
        lines.append('char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15'
                     % (ord(ch), x, y, w, h, xoff, yoff, advance))
    return {base + ".png": png_bytes(texture), base + ".fnt": ("\n".join(lines) + "\n").encode()}


def outputs_of(source):
    outputs = {}
    for element in ET.parse(source).getroot():
        if element.tag == "image":
            outputs[element.get("file")] = image_bytes(element.get("file"), image_of(element))
        elif element.tag == "atlas":
            outputs.update(atlas(element))
        elif element.tag == "bitmapfont":
            outputs.update(bitmap_font(element))
        else:
            raise ValueError("%s: unknown element <%s>" % (source, element.tag))
    return outputs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="fail when a committed output is stale")
    args = parser.parse_args()
    art = os.path.join(ROOT, "art")
    stale = []
    for name in sorted(os.listdir(art)):
        if not name.endswith(".xml"):
            continue
        for rel, data in outputs_of(os.path.join(art, name)).items():
            path = os.path.join(ROOT, rel)
            old = open(path, "rb").read() if os.path.exists(path) else None
            if old == data:
                continue
            if args.check:
                stale.append(rel)
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("artgen: wrote", rel)
    if stale:
        print("artgen: out of date (run tools/artgen.py):", ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
