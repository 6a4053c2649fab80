// A journal in a link, the page's side: "#replay=" and the journal's text
// compressed with raw deflate and written in base64url (the URL-safe
// alphabet, no padding), as platform/journal/journal_link.h makes and reads
// them. The browser's own CompressionStream and DecompressionStream do the
// deflating, so the page carries no compressor; the program is handed the
// plain journal text.
//   sportsJournalLink.toLink(text)    -> Promise of "#replay=..."
//   sportsJournalLink.fromLink(link)  -> Promise of the text; a link that
//     holds no journal is refused with an Error saying why
(function (root) {
  'use strict';
  const MARK = '#replay=';
  // As the program's reader: longer than any journal it would read.
  const LONGEST = 8 << 20;

  function toBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    let plain = text.replace(/\s+/g, '').replace(/=+$/, '').replace(/-/g, '+').replace(/_/g, '/');
    if (!/^[A-Za-z0-9+/]*$/.test(plain)) return null;
    // A lone sixth of a byte at the end is no byte: a link cut short.
    if (plain.length % 4 === 1) plain = plain.slice(0, -1);
    while (plain.length % 4 !== 0) plain += '=';
    const binary = atob(plain);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // All of a stream's bytes, or null once there are more than `longest`.
  async function readAll(stream, longest) {
    const reader = stream.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > longest) {
        await reader.cancel();
        return null;
      }
      parts.push(value);
    }
    const all = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      all.set(part, at);
      at += part.length;
    }
    return all;
  }

  async function toLink(text) {
    const input = new Blob([new TextEncoder().encode(text)]).stream();
    const packed = await readAll(input.pipeThrough(new CompressionStream('deflate-raw')), Infinity);
    return MARK + toBase64url(packed);
  }

  // The whole address, the part from "#replay=" (or "replay="), or the
  // encoded text alone; another part of the address after "&" is not the
  // journal's.
  async function fromLink(link) {
    let encoded = String(link);
    const mark = encoded.indexOf(MARK);
    if (mark >= 0) encoded = encoded.slice(mark + MARK.length);
    else if (encoded.startsWith(MARK.slice(1))) encoded = encoded.slice(MARK.length - 1);
    const amp = encoded.indexOf('&');
    if (amp >= 0) encoded = encoded.slice(0, amp);
    const packed = fromBase64url(encoded);
    if (!packed || packed.length === 0) throw new Error('the link holds no journal: its text is not base64url');
    let text = null;
    try {
      const output = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      text = await readAll(output, LONGEST);
    } catch (e) {
      text = null;
    }
    if (!text) {
      throw new Error('the link holds no journal: it is cut off or damaged (or longer than ' + (LONGEST >> 20) +
                      ' MB unpacked)');
    }
    return new TextDecoder().decode(text);
  }

  const api = { MARK, toLink, fromLink };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.sportsJournalLink = api;
})(typeof self !== 'undefined' ? self : this);
