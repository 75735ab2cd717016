// The page's programs as text, five characters for four bytes where base64
// takes four for three. The digits are printable ASCII from "!" on, less
// what a string in the page's script cannot hold as it is: a quote of either
// kind, the backquote, the backslash, "&" and "<" (so neither "</script" nor
// "<!--" can ever appear). Each group of four bytes is a big-endian number
// in five digits, the highest first; a last group of n bytes (1 to 3) is
// written padded with zero bytes and cut to its first n + 1 digits.
//
// fromBase85 runs in the page as it is written here (pack_page.mjs puts its
// text in the unpacker), so it uses nothing from outside itself.

// The 85 digits, their values in order.
export const DIGITS = (() => {
  let digits = "";
  for (let c = 33; digits.length < 85; ++c) if (!"\"&'<\\`".includes(String.fromCharCode(c))) digits += String.fromCharCode(c);
  return digits;
})();

export function toBase85(bytes) {
  const data = Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const codes = [...DIGITS].map((d) => d.charCodeAt(0));
  const text = Buffer.alloc(Math.ceil((data.length * 5) / 4));
  let out = 0;
  for (let at = 0; at < data.length; at += 4) {
    const n = Math.min(4, data.length - at);
    const group = Buffer.alloc(4);
    data.copy(group, 0, at, at + n);
    let value = group.readUInt32BE(0);
    const digits = [];
    for (let k = 0; k < 5; ++k, value = Math.floor(value / 85)) digits.unshift(codes[value % 85]);
    for (let k = 0; k <= n; ++k) text[out++] = digits[k];
  }
  return text.toString("latin1", 0, out);
}

export function fromBase85(text) {
  const value = new Uint8Array(128).fill(85);
  for (let c = 33, d = 0; d < 85; ++c) if (!"\"&'<\\`".includes(String.fromCharCode(c))) value[c] = d++;
  const length = text.length, rest = length % 5;
  if (rest === 1) throw new Error("a packed text of " + length + " characters, one too many");
  const bytes = new Uint8Array(Math.floor(length / 5) * 4 + (rest ? rest - 1 : 0));
  for (let at = 0, out = 0; at < length; at += 5) {
    let number = 0;
    for (let k = at; k < at + 5; ++k) {
      // The digits missing from the last group are the highest, so that the
      // bytes it keeps are those written.
      const digit = k < length ? value[text.charCodeAt(k)] : 84;
      if (!(digit < 85)) throw new Error("a packed text with " + JSON.stringify(text[k]) + " at " + k);
      number = number * 85 + digit;
    }
    if (number > 0xffffffff) throw new Error("a packed text whose group at " + at + " is more than four bytes");
    for (let shift = 24; shift >= 0 && out < bytes.length; shift -= 8) bytes[out++] = (number >>> shift) & 255;
  }
  return bytes;
}
