// The study report as a PDF, made in the page with pdf-lib: A4 sheets, each headed by the title,
// the dataset's file name and "page N of M"; the text pages in a type of equal widths, so the
// columns stand as in the text form; the pictures as vector drawings on sheets of their own under
// their captions, after the first three pages, as the desktop program orders them.
"use strict";

const ClearanceReportPdf = (() => {
  const A4 = [595.276, 841.89];
  const left = 56.7, right = 42.5, top = 56.7, bottom = 48;
  const width = A4[0] - left - right;

  // The standard fonts write Windows-1252; anything else prints as a question mark.
  const cp1252Extra = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  const printable = (t) => Array.from(t).map((ch) => {
    const c = ch.codePointAt(0);
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff) || cp1252Extra.includes(ch) ? ch : (ch === "\t" ? " " : "?");
  }).join("");

  async function make(report, created) {
    const { PDFDocument, StandardFonts, rgb, LineCapStyle } = PDFLib;
    const doc = await PDFDocument.create();
    doc.setTitle(`${report.title} - ${report.fileName}`);
    doc.setCreator(report.program);
    doc.setProducer(report.program);
    doc.setCreationDate(created);
    const mono = await doc.embedFont(StandardFonts.Courier);
    const sans = await doc.embedFont(StandardFonts.Helvetica);
    const sansBold = await doc.embedFont(StandardFonts.HelveticaBold);
    const sheets = [];

    function textSheets(text) {
      const lines = text.replace(/\f/g, "\n").split("\n");
      const longest = Math.max(40, ...lines.map((l) => l.length));
      // Courier is 0.6 em wide: the widest line fits the printable width, 9 points at the most.
      const size = Math.max(5, Math.min(9, width / (0.6 * longest)));
      const lead = size * 1.25;
      const perSheet = Math.floor((A4[1] - top - bottom - 20) / lead);
      for (let i = 0; i < lines.length || i === 0; i += perSheet) {
        const page = doc.addPage(A4);
        let y = A4[1] - top - 20;
        for (const line of lines.slice(i, i + perSheet)) {
          if (line.length) page.drawText(printable(line), { x: left, y, size, font: mono });
          y -= lead;
        }
        sheets.push(page);
      }
    }

    function pictureSheet(picture) {
      const page = doc.addPage(A4);
      page.drawText(printable(picture.caption), { x: left, y: A4[1] - top - 20, size: 10, font: sansBold });
      const areaTop = A4[1] - top - 34, areaHeight = areaTop - bottom;
      const scale = Math.min(width / picture.width, areaHeight / picture.height);
      const X = (x) => left + x * scale, Y = (y) => areaTop - y * scale;
      const colour = (c) => { const p = ClearanceSvg.palette[c >= 0 && c < 16 ? c : 0]; return rgb(p[0] / 255, p[1] / 255, p[2] / 255); };
      const line = 15 * scale, half = 7.5;
      page.drawRectangle({ x: X(0), y: Y(picture.height), width: picture.width * scale, height: picture.height * scale,
        color: colour(picture.background) });
      const ok = (...v) => v.every((x) => typeof x === "number" && Number.isFinite(x) && Math.abs(x) < 1e7);
      for (const op of picture.ops) {
        const dash = op.dotted ? { dashArray: [line, 2 * line] } : {};
        if (op.k === "point" && ok(op.x1, op.y1)) {
          page.drawRectangle({ x: X(op.x1), y: Y(op.y1 + 15), width: line, height: line, color: colour(op.c) });
        } else if (op.k === "line" && ok(op.x1, op.y1, op.x2, op.y2)) {
          page.drawLine({ start: { x: X(op.x1 + half), y: Y(op.y1 + half) }, end: { x: X(op.x2 + half), y: Y(op.y2 + half) },
            thickness: line, color: colour(op.c), lineCap: LineCapStyle.Butt, ...dash });
        } else if (op.k === "box" && ok(op.x1, op.y1, op.x2, op.y2)) {
          const l = Math.min(op.x1, op.x2), t = Math.min(op.y1, op.y2), w = Math.abs(op.x2 - op.x1), h = Math.abs(op.y2 - op.y1);
          if (op.filled) page.drawRectangle({ x: X(l), y: Y(t + h), width: w * scale, height: h * scale, color: colour(op.c) });
          else page.drawRectangle({ x: X(l + half), y: Y(t + h - half), width: Math.max(0, w - 15) * scale,
            height: Math.max(0, h - 15) * scale, borderColor: colour(op.c), borderWidth: line, ...dash });
        } else if (op.k === "circle" && ok(op.x1, op.y1, op.r)) {
          page.drawCircle({ x: X(op.x1 + half), y: Y(op.y1 + half), size: Math.max(op.r, 30) * scale,
            borderColor: colour(op.c), borderWidth: line });
        } else if (op.k === "text" && ok(op.x1, op.y1) && op.text) {
          const size = (op.pt > 0 ? op.pt : 8.25) * 20 * scale;
          page.drawText(printable(op.text), { x: X(op.x1), y: Y(op.y1) - 0.93 * size, size,
            font: op.bold ? sansBold : sans, color: colour(op.c) });
        }
      }
      sheets.push(page);
    }

    report.pages.forEach((text, i) => {
      if (i === report.picturesAfterPage) report.pictures.forEach(pictureSheet);
      textSheets(text);
    });
    if (report.pages.length <= report.picturesAfterPage) report.pictures.forEach(pictureSheet);

    const head = printable(`${report.title} - ${report.fileName}`);
    sheets.forEach((page, i) => {
      page.drawText(head, { x: left, y: A4[1] - top + 12, size: 9, font: sans });
      const mark = `page ${i + 1} of ${sheets.length}`;
      page.drawText(mark, { x: A4[0] - right - sans.widthOfTextAtSize(mark, 9), y: A4[1] - top + 12, size: 9, font: sans });
    });
    return doc.save();
  }

  return { make };
})();
