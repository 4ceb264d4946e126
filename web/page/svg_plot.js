// A plot's Canvas recording as SVG, drawn as the file canvas of `clearance plot … .svg` draws it:
// twips as user units, one pixel (15 twips) lines through the middle of their pixels, points as
// one-pixel squares, circles at least two pixels across, text with its top left corner at the
// current position, the 16 palette colours, coordinates far outside pulled into a band viewers
// handle.
"use strict";

const ClearanceSvg = (() => {
  const pixel = 15;
  const half = pixel / 2;
  const minRadius = 2 * pixel;
  const limit = 1.5e7;
  const palette = [
    [0, 0, 0], [0, 0, 128], [0, 128, 0], [0, 128, 128], [128, 0, 0], [128, 0, 128], [128, 128, 0], [192, 192, 192],
    [128, 128, 128], [0, 0, 255], [0, 255, 0], [0, 255, 255], [255, 0, 0], [255, 0, 255], [255, 255, 0], [255, 255, 255],
  ];
  // The ascent of the sans-serif face of the files, as a share of its size.
  const ascent = 0.93;

  function colour(c) {
    const rgb = palette[c >= 0 && c < 16 ? c : 0];
    return `rgb(${rgb[0]},${rgb[1]},${rgb[2]})`;
  }
  const clamp = (v) => Math.min(limit, Math.max(-limit, v));
  const finite = (...v) => v.every((x) => typeof x === "number" && Number.isFinite(x));
  const escape = (t) => t.replace(/[&<>"]/g, (ch) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[ch]);
  // Tabs print as a blank and other control characters as nothing, as on the files.
  const drawable = (t) => t.replace(/\t/g, " ").replace(/[\u0000-\u001f\u007f-\u009f]/g, "");
  const n = (v) => +v.toFixed(2);

  function stroke(op) {
    return `stroke="${colour(op.c)}" stroke-width="${pixel}" fill="none"` +
      (op.dotted ? ` stroke-dasharray="${pixel} ${2 * pixel}"` : "");
  }

  function toSvg(picture, title) {
    const w = picture.width, h = picture.height;
    const parts = [];
    parts.push(`<svg xmlns="http://www.w3.org/2000/svg" width="${n(w / pixel)}" height="${n(h / pixel)}" ` +
      `viewBox="0 0 ${w} ${h}" role="img" aria-label="${escape(title || "plot")}">`);
    if (title) parts.push(`<title>${escape(title)}</title>`);
    parts.push(`<rect x="0" y="0" width="${w}" height="${h}" fill="${colour(picture.background)}"/>`);
    let x = 0, y = 0;
    for (const op of picture.ops) {
      switch (op.k) {
        case "point":
          x = op.x1; y = op.y1;
          if (finite(x, y)) parts.push(`<rect x="${n(clamp(x))}" y="${n(clamp(y))}" width="${pixel}" height="${pixel}" fill="${colour(op.c)}"/>`);
          break;
        case "line":
          x = op.x2; y = op.y2;
          if (finite(op.x1, op.y1, op.x2, op.y2))
            parts.push(`<line x1="${n(clamp(op.x1) + half)}" y1="${n(clamp(op.y1) + half)}" x2="${n(clamp(op.x2) + half)}" ` +
              `y2="${n(clamp(op.y2) + half)}" ${stroke(op)}/>`);
          break;
        case "box": {
          x = op.x2; y = op.y2;
          if (!finite(op.x1, op.y1, op.x2, op.y2)) break;
          const left = Math.min(clamp(op.x1), clamp(op.x2)), top = Math.min(clamp(op.y1), clamp(op.y2));
          const bw = Math.abs(clamp(op.x2) - clamp(op.x1)), bh = Math.abs(clamp(op.y2) - clamp(op.y1));
          // A filled box without area paints nothing, and the file has no element for it.
          if (op.filled && bw > 0 && bh > 0) parts.push(`<rect x="${n(left)}" y="${n(top)}" width="${n(bw)}" height="${n(bh)}" fill="${colour(op.c)}"/>`);
          else if (!op.filled) parts.push(`<rect x="${n(left + half)}" y="${n(top + half)}" width="${n(Math.max(0, bw - pixel))}" ` +
            `height="${n(Math.max(0, bh - pixel))}" ${stroke(op)}/>`);
          break;
        }
        case "circle":
          x = op.x1; y = op.y1;
          if (finite(op.x1, op.y1, op.r))
            parts.push(`<circle cx="${n(clamp(op.x1) + half)}" cy="${n(clamp(op.y1) + half)}" ` +
              `r="${n(Math.max(Math.min(op.r, limit), minRadius))}" ${stroke(op)}/>`);
          break;
        case "text": {
          x = op.x1; y = op.y1;
          const t = drawable(op.text || "");
          if (!t || !finite(x, y)) break;
          const size = (op.pt > 0 ? op.pt : 8.25) * 20;
          parts.push(`<text x="${n(clamp(x))}" y="${n(clamp(y) + ascent * size)}" font-family="sans-serif" ` +
            `font-size="${n(size)}"${op.bold ? ' font-weight="bold"' : ""} fill="${colour(op.c)}" xml:space="preserve">${escape(t)}</text>`);
          break;
        }
      }
    }
    parts.push("</svg>");
    return parts.join("\n");
  }

  return { toSvg, colour, palette };
})();
if (typeof module !== "undefined") module.exports = ClearanceSvg;
