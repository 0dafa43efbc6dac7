// The viewer's logic without the page: reading .jsonl files a piece at a
// time, one message per `id`, sections (corners by name), threads, the
// orders and indexes, and the search with its folding.  Nothing here
// touches the DOM, so that node runs it as the page does.
//
// A classic script, not a module: Chromium loads no module from file://.
// In the page it sets `TolvaneCore` on the window; under node it is what
// require() returns.
'use strict';

(function boot(root, make) {
  const core = make();
  // The text of this file, for a worker made from it where the page may
  // not load a worker's script from its folder (file://).
  core.workerSource = `'use strict';\n(${boot})(self, ${make});\n`;
  if (typeof module === 'object' && module.exports) module.exports = core;
  else root.TolvaneCore = core;
  // In a worker it serves the page's searches.
  if (typeof WorkerGlobalScope !== 'undefined' && root instanceof WorkerGlobalScope) core.serveSearch(root);
})(typeof self !== 'undefined' ? self : globalThis, () => {
  // A piece of a file read at once: large enough that reading costs little
  // per record, small enough that the first list shows early.
  const CHUNK_BYTES = 4 << 20;

  // A search reads smaller pieces: its first results come sooner, and a
  // piece searched on the page's thread holds it up for less.
  const SEARCH_BYTES = 1 << 20;
  // How many bodies a search sends to be searched before it has looked at
  // every title (about the bodies of a piece).
  const EARLY_BODIES = 1000;

  const KINDS = ['corner', 'mail', 'file', 'announcement', 'usage'];

  // Full and half width, kana width and case folded together: `config`
  // finds ＣＯＮＦＩＧ, ｶﾅ finds カナ.
  const fold = (s) => s.normalize('NFKC').toLowerCase();

  const text = (v) => (typeof v === 'string' ? v : '');
  const integer = (v) => (Number.isInteger(v) ? v : null);

  // A section's key: corners by their name (the menu number changes with
  // the menu), every other kind by the kind alone.  A string key in a Map,
  // so that a kind named `__proto__` is a name like any other.
  const sectionKey = (kind, name) => `${kind}\u0000${name}`;

  function createStore() {
    return {
      files: [], // {name, size, blob, bytesRead, lines, done}
      byId: new Map(),
      sections: new Map(),
      messages: [],
      places: new Float64Array(3 * 1024), // see putPlace
      heads: null, // the lines of a piece without their bodies (addLines)
      captures: 0, // records read, captured again included
      badCount: 0,
      bad: [], // the first BAD_KEPT of them: {file, line, why}
      strings: new Map(), // one copy of each repeated short text
      closed: false, // set by the page to stop a load
      version: 0, // grows with every piece read; caches compare it
      chunkBytes: CHUNK_BYTES, // the size of a piece read at once
      cache: new Map(),
    };
  }
  const BAD_KEPT = 100;

  // Senders, logs and corner names repeat thousands of times: one copy.
  function shared(store, s) {
    if (s.length > 40) return s;
    const known = store.strings.get(s);
    if (known !== undefined) return known;
    store.strings.set(s, s);
    return s;
  }

  function addFile(store, name, blob) {
    const f = { name, size: blob.size, blob, bytesRead: 0, lines: 0, records: 0, done: false, failed: false };
    store.files.push(f);
    return store.files.length - 1;
  }

  function noRecord(store, file, line, why) {
    store.badCount++;
    if (store.bad.length < BAD_KEPT) store.bad.push({ file: store.files[file].name, line, why });
  }

  function sectionOf(store, rec) {
    const name = rec.kind === 'corner' ? text(rec.corner_name) : '';
    const key = sectionKey(rec.kind, name);
    let s = store.sections.get(key);
    if (!s) {
      s = { key, kind: rec.kind, name, numbers: new Set(), messages: [] };
      store.sections.set(key, s);
    }
    const menu = integer(rec.corner_number);
    if (menu !== null && rec.kind === 'corner') s.numbers.add(menu);
    return s;
  }

  // What a record is listed by; the rest (body, recipient, ...) is read
  // back from its line when the message is shown.
  function messageOf(store, rec, file) {
    const section = sectionOf(store, rec);
    const usage = rec.kind === 'usage';
    const sender = shared(store, text(usage ? rec.user_id : rec.sender));
    const title = usage ? [text(rec.user_id), text(rec.user_name)].filter(Boolean).join(' ') : text(rec.title);
    const date = text(rec.date);
    const t = Date.parse(date);
    const m = {
      id: rec.id,
      section,
      number: integer(rec.number),
      date: date || shared(store, text(rec.date_shown)),
      dated: date !== '' && !Number.isNaN(t),
      t: Number.isNaN(t) ? Infinity : t,
      sender,
      title,
      replyTo: integer(rec.reply_to),
      file,
      at: store.messages.length, // its place in store.messages, and in store.places
      log: shared(store, text(rec.log)),
      more: null, // the other captures: {file, log, offset}
      parent: null, // and these three and `top`: its place in its thread (threads())
      replies: null,
      depth: 0,
      top: null,
      rank: 0, // the place in allByDate
      hay: fold(`${title}\n${sender}\n${text(rec.file_name)}\n${text(rec.user_name)}`),
    };
    if (rec.kind === 'file') {
      m.fileName = text(rec.file_name);
      m.fileSize = integer(rec.file_size);
    }
    return m;
  }

  // A message's byte range in its file and its offset in its log, three
  // numbers a message in one Float64Array: a field of an object that
  // held numbers up to 2^30 and then one past them (a file past its
  // first GB) changes the shape of every object made before, and the
  // first look at a million messages after that took 0.8 s.
  function putPlace(store, at, start, end, offset) {
    if (3 * at + 3 > store.places.length) {
      const bigger = new Float64Array(store.places.length * 2);
      bigger.set(store.places);
      store.places = bigger;
    }
    store.places.set([start, end, offset === null ? NaN : offset], 3 * at);
  }

  // [start, end) of a message's line in its file.
  const placeOf = (store, m) => [store.places[3 * m.at], store.places[3 * m.at + 1]];

  // The offset in its log of the capture that a message was first read
  // from, or null.
  function offsetOf(store, m) {
    const offset = store.places[3 * m.at + 2];
    return Number.isNaN(offset) ? null : offset;
  }

  function addRecord(store, rec, file, start, end) {
    store.captures++;
    store.files[file].records++;
    const known = store.byId.get(rec.id);
    if (known) {
      (known.more ||= []).push({ file, log: shared(store, text(rec.log)), offset: integer(rec.offset) });
      sectionOf(store, rec);
      return known;
    }
    const m = messageOf(store, rec, file);
    putPlace(store, m.at, start, end, integer(rec.offset));
    store.byId.set(m.id, m);
    store.messages.push(m);
    m.section.messages.push(m);
    return m;
  }

  function isRecord(rec) {
    return rec !== null && typeof rec === 'object' && !Array.isArray(rec) &&
      typeof rec.kind === 'string' && rec.kind !== '' && typeof rec.id === 'string' && rec.id !== '';
  }

  // Where a body's text lies in a record's line, as the converter writes
  // it (the id right after the body): [from, to) of the text between its
  // quotes, or null.  Inside a JSON string every quote is escaped, so the
  // first `","id":"` after the body's start is its end.
  const BODY = ',"body":"';
  const AFTER_BODY = '","id":"';
  function bodyRange(line) {
    const at = line.indexOf(BODY);
    if (at < 0) return null;
    const end = line.indexOf(AFTER_BODY, at + BODY.length);
    return end < 0 ? null : [at + BODY.length, end];
  }

  // The record of one line of a file, or null (a line that is none is
  // counted and named).
  function parseLine(store, file, lineNumber, line) {
    if (line.trim() === '') return null;
    let rec;
    try {
      rec = JSON.parse(line);
    } catch {
      noRecord(store, file, lineNumber, 'json');
      return null;
    }
    if (isRecord(rec)) return rec;
    noRecord(store, file, lineNumber, 'fields');
    return null;
  }

  const LF = 10;

  const bytesOf = (ascii) => Uint8Array.from(ascii, (c) => c.charCodeAt(0));
  const BODY_BYTES = bytesOf(BODY);
  const AFTER_BODY_BYTES = bytesOf(AFTER_BODY);

  // Where `pattern` first is in bytes [from, to), or -1.
  function find(bytes, pattern, from, to) {
    for (let i = bytes.indexOf(pattern[0], from); i >= 0 && i + pattern.length <= to; i = bytes.indexOf(pattern[0], i + 1)) {
      let k = 1;
      while (k < pattern.length && bytes[i + k] === pattern[k]) k++;
      if (k === pattern.length) return i;
    }
    return -1;
  }

  // bodyRange in the bytes of a line [from, to): the UTF-8 of the quotes
  // and of the field names is their ASCII.
  function bodyBytes(bytes, from, to) {
    const at = find(bytes, BODY_BYTES, from, to);
    if (at < 0) return null;
    const end = find(bytes, AFTER_BODY_BYTES, at + BODY_BYTES.length, to);
    return end < 0 ? null : [at + BODY_BYTES.length, end];
  }

  // A blob's bytes, put into a buffer given: `fill(buffer, at)` resolves
  // to [buffer, n], the buffer (a BYOB read moves it to a new one) and
  // the n bytes put at `at`, 0 at the end.  A reader of chunks, copied,
  // where the browser has no BYOB reader.
  function filler(blob) {
    const stream = blob.stream();
    let byob = null;
    try { byob = stream.getReader({ mode: 'byob' }); } catch { /* chunks then */ }
    if (byob) {
      return {
        fill: async (buffer, at) => {
          const { value } = await byob.read(new Uint8Array(buffer, at, buffer.byteLength - at));
          return value ? [value.buffer, value.length] : [buffer, 0];
        },
        stop: () => byob.cancel(),
      };
    }
    const chunks = stream.getReader();
    let rest = new Uint8Array(0);
    return {
      fill: async (buffer, at) => {
        if (!rest.length) {
          const { done, value } = await chunks.read();
          if (done) return [buffer, 0];
          rest = value;
        }
        const n = Math.min(rest.length, buffer.byteLength - at);
        new Uint8Array(buffer, at, n).set(rest.subarray(0, n));
        rest = rest.subarray(n);
        return [buffer, n];
      },
      stop: () => chunks.cancel(),
    };
  }

  // The streams being read, held from here: Chromium collects a blob's
  // stream that only the promise of its pending read holds, and that read
  // never ends (a worker searching a file of 330 MB stopped after some
  // hundred MB, at a collection).
  const reading = new Set();

  // Reads bytes [from, to) of a blob a piece at a time through one
  // buffer: `piece(bytes, offset, upto)` gets the buffer, the blob's
  // offset of its first byte and the length of the whole lines in it (a
  // piece ends at a line feed, the last at `to`); it may be async, and
  // returning false ends the reading.  A line longer than the buffer makes
  // it grow.  Resolves to false when `piece` ended it.
  //
  // One buffer, not an ArrayBuffer a piece: those are given back only
  // when the collector finds them, and pieces read fast pile up meanwhile.
  // Reading a file of 1.7 GB in 4 MB pieces took the tab to 1.7 GB with
  // an ArrayBuffer a piece, and to 180 MB through one buffer.
  async function readLines(blob, from, to, size, piece) {
    const source = filler(blob.slice(from, to));
    reading.add(source);
    let buffer = new ArrayBuffer(size);
    let held = 0;
    let offset = from;
    let more = true;
    try {
      while (more || held) {
        while (more && held < buffer.byteLength) {
          let n;
          [buffer, n] = await source.fill(buffer, held);
          if (n === 0) more = false;
          held += n;
        }
        const bytes = new Uint8Array(buffer, 0, held);
        const upto = more ? bytes.lastIndexOf(LF) + 1 : held;
        if (upto === 0) {
          const bigger = new ArrayBuffer(buffer.byteLength * 2);
          new Uint8Array(bigger).set(bytes);
          buffer = bigger;
          continue;
        }
        if (await piece(bytes, offset, upto) === false) return false;
        bytes.copyWithin(0, upto);
        held -= upto;
        offset += upto;
      }
      return true;
    } finally {
      reading.delete(source);
      await source.stop().catch(() => {});
    }
  }

  // Adds the lines of a piece, without their bodies' text, which the
  // lists do not need.  The lines are put one after the other without
  // their bodies and decoded at once: a decode a line left each its
  // wrapper of the bytes, which only a full collection takes back.  A
  // million records read took the tab to 950 MB so, and to 820 MB this
  // way, in three quarters of the time.
  function addLines(store, file, bytes, offset, upto, decoder) {
    const f = store.files[file];
    if (!store.heads || store.heads.length < upto + 1) store.heads = new Uint8Array(upto + 1);
    const heads = store.heads;
    const places = [];
    let n = 0;
    const put = (from, to) => { heads.set(bytes.subarray(from, to), n); n += to - from; };
    for (let at = 0; at < upto;) {
      let nl = bytes.indexOf(LF, at);
      if (nl < 0 || nl >= upto) nl = upto;
      const body = bodyBytes(bytes, at, nl);
      if (body) { put(at, body[0]); put(body[1], nl); } else put(at, nl);
      heads[n++] = LF;
      places.push(offset + at, offset + nl);
      at = nl + 1;
    }
    const text = decoder.decode(heads.subarray(0, n));
    for (let k = 0, from = 0; k < places.length; k += 2) {
      const to = text.indexOf('\n', from);
      f.lines++;
      const rec = parseLine(store, file, f.lines, text.slice(from, to));
      from = to + 1;
      if (rec) addRecord(store, rec, file, places[k], places[k + 1]);
    }
  }

  // Reads the files not yet read, piece by piece; `between` is awaited
  // after each piece (the page draws and lets the user type there).  A
  // file that can no longer be read (moved, or changed since it was
  // chosen) keeps what was read of it and is marked `failed`; the others
  // are read on.
  async function load(store, between) {
    const decoder = new TextDecoder('utf-8');
    const size = store.chunkBytes || CHUNK_BYTES;
    for (let file = 0; file < store.files.length && !store.closed; file++) {
      const f = store.files[file];
      if (f.done) continue;
      try {
        const read = await readLines(f.blob, f.bytesRead, f.size, size, async (bytes, offset, upto) => {
          addLines(store, file, bytes, offset, upto, decoder);
          f.bytesRead = offset + upto;
          store.version++;
          if (between) await between();
          return !store.closed;
        });
        if (read) f.done = true;
      } catch {
        f.failed = true;
        f.done = true;
        store.version++;
      }
    }
  }

  // The record of a message, read back from its line.
  async function readRecord(store, m) {
    const [start, end] = placeOf(store, m);
    return JSON.parse(await store.files[m.file].blob.slice(start, end).text());
  }

  // ---- Orders and indexes ---------------------------------------------

  // Computed when asked for and kept until the next piece is read.
  function cached(store, key, make) {
    const hit = store.cache.get(key);
    if (hit && hit.version === store.version) return hit.value;
    const value = make();
    store.cache.set(key, { version: store.version, value });
    return value;
  }

  const cmp = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  const byDate = (a, b) => a.t - b.t || (a.number ?? 0) - (b.number ?? 0) || cmp(a.id, b.id);
  const byNumber = (a, b) => (a.number ?? Infinity) - (b.number ?? Infinity) || byDate(a, b);
  const byAuthor = (a, b) => cmp(a.sender, b.sender) || byDate(a, b);

  // A title without the "Re:" (and "Re:#123") in front of it, folded.
  const REPLY_PREFIX = /^(?:\s*re(?:\^\d+)?\s*:\s*(?:#\d+)?)+\s*/;
  const subject = (title) => fold(title).replace(REPLY_PREFIX, '');

  function sortedBy(list, key, then) {
    const keyed = list.map((m) => [key(m), m]);
    keyed.sort((a, b) => cmp(a[0], b[0]) || then(a[1], b[1]));
    return keyed.map((k) => k[1]);
  }

  // The thread order: each reply under the message of its section with
  // the number it answers; one that answers no message there starts a
  // thread.  Threads and replies in number order.  Each message of the
  // section gets its place in its thread in fields of its own (`parent`,
  // `replies`, `depth`, and `top`, the thread's first message): Maps of
  // the section took a third of a second for a corner of 200,000.
  function threads(section) {
    const sorted = section.messages.slice().sort(byNumber);
    const numbered = new Map();
    for (const m of sorted) {
      Object.assign(m, { parent: null, replies: null, depth: -1, top: null });
      if (m.number !== null && !numbered.has(m.number)) numbered.set(m.number, m);
    }
    const roots = [];
    for (const m of sorted) {
      const parent = m.replyTo === null ? undefined : numbered.get(m.replyTo);
      if (parent && parent !== m) {
        m.parent = parent;
        (parent.replies ||= []).push(m);
      } else {
        roots.push(m);
      }
    }
    const rows = [];
    const walk = (start) => {
      const stack = [start];
      const depths = [0];
      while (stack.length) {
        const m = stack.pop();
        const d = depths.pop();
        if (m.depth >= 0) continue;
        m.depth = d;
        m.top = start;
        rows.push(m);
        const r = m.replies || [];
        for (let i = r.length - 1; i >= 0; i--) { stack.push(r[i]); depths.push(d + 1); }
      }
    };
    for (const m of roots) walk(m);
    // Replies that answer each other in a ring have no top.
    for (const m of sorted) if (m.depth < 0) walk(m);
    return { rows };
  }

  function threadsOf(store, section) {
    return cached(store, `threads\u0000${section.key}`, () => threads(section));
  }

  // The orders that mean something in a section: threads where something
  // answers something, numbers where messages have them, and so on.
  function ordersOf(section) {
    const has = (test) => section.messages.some(test);
    const orders = [];
    if (has((m) => m.replyTo !== null)) orders.push('thread');
    if (has((m) => m.number !== null)) orders.push('number');
    orders.push('date');
    if (section.kind !== 'usage' && has((m) => m.sender !== '')) orders.push('author');
    if (section.kind !== 'usage' && has((m) => m.title !== '')) orders.push('subject');
    return orders;
  }

  function ordered(store, section, order) {
    return cached(store, `order\u0000${order}\u0000${section.key}`, () => {
      const list = section.messages;
      if (order === 'thread') return threadsOf(store, section).rows;
      if (order === 'number') return list.slice().sort(byNumber);
      if (order === 'author') return list.slice().sort(byAuthor);
      if (order === 'subject') return sortedBy(list, (m) => subject(m.title), byDate);
      return list.slice().sort(byDate);
    });
  }

  // The position of each message in a list, for "next" and "back to the
  // row that was left"; made again when the list has grown.
  const positionMaps = new WeakMap();
  function positions(list) {
    let at = positionMaps.get(list);
    if (!at || at.size !== list.length) positionMaps.set(list, (at = new Map(list.map((m, i) => [m, i]))));
    return at;
  }

  // Every message by date, messages of one second in the order they were
  // read; each message's `rank` is its place there, by which found
  // messages are put in date order.  Sorted as numbers (the second, then
  // the place read), which takes a tenth of the time of a comparison
  // function over a million.
  const allByDate = (store) => cached(store, 'date', () => {
    const all = store.messages;
    const order = 2 ** 21; // messages told apart within a second
    let list;
    if (all.length <= order) {
      // The second from 1901 to 2038 in 32 bits, the undated after it:
      // the key stays within the 53 bits a double holds exactly.
      const keys = new Float64Array(all.length);
      for (let i = 0; i < all.length; i++) {
        const t = all[i].t;
        const second = t === Infinity ? 2 ** 32 - 1 : Math.min(Math.max(Math.floor(t / 1000) + 2 ** 31, 0), 2 ** 32 - 2);
        keys[i] = second * order + i;
      }
      keys.sort();
      list = new Array(all.length);
      for (let i = 0; i < keys.length; i++) list[i] = all[keys[i] % order];
    } else {
      list = all.slice().sort((a, b) => a.t - b.t);
    }
    list.forEach((m, i) => { m.rank = i; });
    return list;
  });

  // The months of a list in date order: [{month: "1994-05", at, count}];
  // messages without a real date come last, as one entry with month ''.
  function months(list) {
    const out = [];
    list.forEach((m, i) => {
      const month = m.dated ? m.date.slice(0, 7) : '';
      const last = out[out.length - 1];
      if (last && last.month === month) last.count++;
      else out.push({ month, at: i, count: 1 });
    });
    return out;
  }

  // Every sender across sections, most messages first:
  // [{name, count, sections: Map<section, count>}].
  function authors(store) {
    return cached(store, 'authors', () => {
      const found = new Map();
      for (const m of store.messages) {
        if (m.sender === '' || m.section.kind === 'usage') continue;
        let a = found.get(m.sender);
        if (!a) found.set(m.sender, (a = { name: m.sender, count: 0, sections: new Map() }));
        a.count++;
        a.sections.set(m.section, (a.sections.get(m.section) || 0) + 1);
      }
      return [...found.values()].sort((a, b) => b.count - a.count || cmp(a.name, b.name));
    });
  }

  function byAuthorAcross(store, name) {
    return cached(store, `author\u0000${name}`, () =>
      store.messages.filter((m) => m.sender === name && m.section.kind !== 'usage').sort(byDate));
  }

  function sortedSections(store) {
    const rank = (s) => (KINDS.includes(s.kind) ? KINDS.indexOf(s.kind) : KINDS.length);
    const menu = (s) => (s.numbers.size ? Math.min(...s.numbers) : Infinity);
    return [...store.sections.values()].sort((a, b) =>
      rank(a) - rank(b) || (a.kind === 'corner' && b.kind === 'corner' && a.name === '') - (b.kind === 'corner' && b.name === '') ||
      menu(a) - menu(b) || cmp(a.kind, b.kind) || cmp(a.name, b.name));
  }

  // ---- Search ---------------------------------------------------------

  // Words, "phrases in quotes", from:SENDER, in:CORNER, kind:KIND and a
  // date or a range of dates (1994-03..1994-06, 1994-05-14, 1994..1995).
  const DATE = /^(\d{4}(?:-\d{2}(?:-\d{2})?)?)(?:\.\.(\d{4}(?:-\d{2}(?:-\d{2})?)?)?)?$/;
  const DATE_TO = /^\.\.(\d{4}(?:-\d{2}(?:-\d{2})?)?)$/;

  function parseQuery(query) {
    const q = { terms: [], from: [], in: [], kind: [], since: '', until: '' };
    const tokens = fold(query).match(/"[^"]*"?|\S+/g) || [];
    for (const token of tokens) {
      if (token.startsWith('"')) {
        const phrase = token.replace(/^"|"$/g, '');
        if (phrase.trim()) q.terms.push(phrase);
        continue;
      }
      const filter = /^(from|in|kind):(.+)$/.exec(token);
      const range = DATE.exec(token) || DATE_TO.exec(token);
      if (filter) q[filter[1]].push(filter[2].replace(/^"|"$/g, ''));
      else if (range && (token.includes('..') || range[1].includes('-'))) {
        q.since = DATE_TO.test(token) ? '' : range[1];
        q.until = DATE_TO.test(token) ? range[1] : token.includes('..') ? range[2] || '' : range[1];
      } else q.terms.push(token);
    }
    q.terms = [...new Set(q.terms)];
    return q;
  }

  const isEmptyQuery = (q) => !q.terms.length && !q.from.length && !q.in.length && !q.kind.length && !q.since && !q.until;

  // What the filters ask of a message, without its body.
  function passesFilters(q, m) {
    if (q.from.length && !q.from.some((f) => fold(m.sender) === f)) return false;
    if (q.kind.length && !q.kind.includes(fold(m.section.kind))) return false;
    if (q.in.length && !q.in.some((c) => fold(m.section.name).includes(c))) return false;
    if (q.since || q.until) {
      if (!m.dated) return false;
      if (q.since && m.date.slice(0, q.since.length) < q.since) return false;
      if (q.until && m.date.slice(0, q.until.length) > q.until) return false;
    }
    return true;
  }

  const inBody = (body, terms) => {
    if (!terms.length) return true;
    const folded = fold(body);
    return terms.every((t) => folded.includes(t));
  };

  // Whether the body in a folded line holds every term, told from the
  // line as it is where that is sure (true or false), else null: a term
  // found at a place no escape comes before, in a body with no \u escape,
  // is in the body's text.  Folding leaves the ASCII of the JSON as it is,
  // and quotes start no composition.
  function inRawBody(raw, terms) {
    const body = bodyRange(raw);
    if (!body || raw.lastIndexOf('\\u', body[1]) >= body[0]) return null;
    for (const t of terms) {
      if (/["\\]/.test(t)) return null;
      let found = false;
      let unsure = false;
      for (let at = raw.indexOf(t, body[0]); at >= 0 && at + t.length <= body[1]; at = raw.indexOf(t, at + 1)) {
        if (raw[at - 1] !== '\\') { found = true; break; }
        unsure = true;
      }
      if (!found) return unsure ? null : false;
    }
    return true;
  }

  // Whether the body of a record's line holds every term.  A quick test
  // on the line as it is first: a term that is not in the line is not in
  // the body (JSON escapes only quotes, backslashes and control
  // characters); then on the raw body where that is sure; then on the
  // body's text.
  function bodyHolds(line, terms) {
    const raw = fold(line);
    if (!terms.every((t) => /["\\]/.test(t) || raw.includes(t))) return false;
    const known = inRawBody(raw, terms);
    if (known !== null) return known;
    let rec;
    try { rec = JSON.parse(line); } catch { return false; }
    return inBody(text(rec.body), terms);
  }

  // The bodies a search still has to look at, as plain arrays that a
  // worker takes over whole: for the k-th of `count`, its file, the byte
  // range of its line, and the terms its title and sender lack (a bit
  // each, in words of 32), filled in by the search.
  function newJob(store, q, size) {
    return {
      blobs: store.files.map((f) => f.blob), terms: q.terms, chunkBytes: Math.min(store.chunkBytes || CHUNK_BYTES, SEARCH_BYTES),
      count: 0, file: new Uint32Array(size), start: new Float64Array(size), end: new Float64Array(size),
      missing: new Uint32Array(size * Math.ceil(q.terms.length / 32)),
    };
  }
  // Puts a message in a job as its k-th, unless its title and sender
  // hold every term, which leaves nothing for its body: false then.
  function putInJob(job, k, m, places) {
    const terms = job.terms;
    const words = Math.ceil(terms.length / 32);
    let lacks = false;
    for (let b = 0; b < terms.length; b++) {
      if (!m.hay.includes(terms[b])) { job.missing[k * words + (b >> 5)] |= 1 << (b & 31); lacks = true; }
    }
    if (lacks) {
      job.file[k] = m.file;
      job.start[k] = places[3 * m.at];
      job.end[k] = places[3 * m.at + 1];
    }
    return lacks;
  }
  const transferred = (job) => [job.file.buffer, job.start.buffer, job.end.buffer, job.missing.buffer];

  // Looks through the bodies of a job, read from its files in the order
  // the lines lie there: `found(ks)` gets the places in the job of those
  // that hold their terms, a piece of a file at a time, and `pause()` is
  // awaited after each piece; it ends the search by resolving to true.
  // Resolves to false when stopped so.
  async function searchBodies(job, { found, pause }) {
    const { terms, file, start, end, missing, chunkBytes, count: n } = job;
    const words = Math.ceil(terms.length / 32);
    const decoder = new TextDecoder('utf-8');
    for (let k = 0; k < n;) {
      // Lines that lie close together are read as one stretch of the file.
      let last = k;
      while (last + 1 < n && file[last + 1] === file[k] && start[last + 1] - end[last] < chunkBytes) last++;
      let next = k;
      const read = await readLines(job.blobs[file[k]], start[k], end[last], chunkBytes, async (bytes, offset, upto) => {
        // The piece decoded at once, as the lines are when read; a line is
        // found by the line feeds before it, in the bytes and in the text.
        const text = decoder.decode(bytes.subarray(0, upto));
        const hits = [];
        for (let at = 0, from = 0; next <= last && at < upto;) {
          let nl = bytes.indexOf(LF, at);
          if (nl < 0 || nl >= upto) nl = upto;
          let to = text.indexOf('\n', from);
          if (to < 0) to = text.length;
          if (offset + at === start[next]) {
            const need = terms.filter((t, i) => missing[next * words + (i >> 5)] & (1 << (i & 31)));
            if (bodyHolds(text.slice(from, to), need)) hits.push(next);
            next++;
          }
          at = nl + 1;
          from = to + 1;
        }
        if (hits.length) found(hits);
        return !(await pause());
      });
      if (!read) return false;
      k = last + 1;
    }
    return true;
  }

  // In a worker: takes a job at a time and posts back what it finds, a
  // message a piece read ({found}), then {done} or {failed}.  The first
  // message, {started}, tells the page that the worker runs.
  function serveSearch(scope) {
    scope.onmessage = async ({ data: job }) => {
      scope.postMessage({ started: true });
      let hits = [];
      try {
        await searchBodies(job, {
          found: (ks) => { for (const k of ks) hits.push(k); },
          pause: async () => { scope.postMessage({ found: hits }); hits = []; return false; },
        });
        scope.postMessage({ found: hits, done: true });
      } catch (e) {
        scope.postMessage({ failed: String((e && e.message) || e) });
      }
    };
  }

  // searchBodies in a worker that `start()` makes, one a search: the
  // page's thread only hands the job over and takes the found back, and
  // ending the worker is what stops the search (and gives back all it
  // took).  Rejects with `notStarted` set when no worker ran.
  function remoteBodies(start) {
    return (job, { found, pause }) => new Promise((resolve, reject) => {
      let worker;
      let started = false;
      let over = false;
      const end = (result, failure) => {
        if (over) return;
        over = true;
        worker?.terminate();
        if (failure) reject(Object.assign(new Error(failure), { notStarted: !started }));
        else resolve(result);
      };
      try {
        worker = start();
      } catch (e) {
        end(null, String((e && e.message) || e));
        return;
      }
      worker.onmessage = async ({ data }) => {
        if (over) return;
        if (data.started) { started = true; return; }
        if (data.failed) { end(null, data.failed); return; }
        if (data.found.length) found(data.found);
        if (data.done) end(true);
        else if (await pause()) end(false);
      };
      worker.onerror = (e) => { if (e.preventDefault) e.preventDefault(); end(null, (e && e.message) || 'the worker failed'); };
      worker.postMessage(job, transferred(job));
    });
  }

  // Searches every message: filters and titles first, from memory, then
  // the bodies, by `bodies` (searchBodies here, or remoteBodies' worker;
  // here also when no worker starts).
  // `found(list)` gets each batch of messages found; `between()` is
  // awaited every few milliseconds, and `stopped()` ends the search early.
  // Resolves to the number of messages found.
  async function search(store, query, { found, between, stopped, sliceMs = 8, bodies = searchBodies } = {}) {
    const q = typeof query === 'string' ? parseQuery(query) : query;
    if (isEmptyQuery(q)) return 0;
    const now = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());
    let count = 0;
    let batch = [];
    let sliceStart = now();
    const flush = async () => {
      if (batch.length) { count += batch.length; found(batch); batch = []; }
      if (between) await between();
      sliceStart = now();
    };
    const pause = async () => {
      if (now() - sliceStart > sliceMs) await flush();
      return Boolean(stopped && stopped());
    };
    // One pass, in the order the lines lie in the files: the messages
    // whose titles hold every term are found at once; the others wait for
    // their bodies.  Those read since the search began are left to the
    // next one.
    allByDate(store); // each message's rank, by which the found are put in date order
    const all = store.messages;
    const n = all.length;
    const job = newJob(store, q, q.terms.length ? n : 0);
    const words = Math.ceil(q.terms.length / 32);
    const rest = [];
    // The bodies of rest[from, to), searched as a job of their own; here
    // when no worker starts.
    const searchPart = async (from, to) => {
      if (from === to) return true;
      const part = () => ({
        ...job, count: to - from, file: job.file.slice(from, to), start: job.start.slice(from, to),
        end: job.end.slice(from, to), missing: job.missing.slice(from * words, to * words),
      });
      const take = { found: (ks) => { for (const k of ks) batch.push(rest[from + k]); }, pause };
      try {
        return await bodies(part(), take);
      } catch (e) {
        if (!e.notStarted) throw e;
        return searchBodies(part(), take);
      }
    };
    // The first bodies go to be searched as soon as there are some, so
    // that their results come while this pass goes on.
    let early = null;
    for (let i = 0; i < n; i++) {
      const m = all[i];
      if (passesFilters(q, m)) {
        if (putInJob(job, rest.length, m, store.places)) rest.push(m);
        else batch.push(m);
      }
      if (!early && rest.length === EARLY_BODIES) {
        early = searchPart(0, EARLY_BODIES);
        early.catch(() => {}); // awaited below
      }
      if ((i & 4095) === 0 && await pause()) return count;
    }
    await flush();
    if (early ? await early : true) await searchPart(early ? EARLY_BODIES : 0, rest.length);
    await flush();
    return count;
  }

  // Where the terms of a query are in a text: [[from, to]] in the text's
  // own indices, found in its folded form character by character.
  function hits(s, terms) {
    if (!terms.length || !s) return [];
    let folded = '';
    const origin = [];
    let i = 0;
    for (const ch of s) {
      const f = fold(ch);
      for (let k = 0; k < f.length; k++) origin.push(i);
      folded += f;
      i += ch.length;
    }
    origin.push(s.length);
    const found = [];
    for (const t of terms) {
      for (let at = folded.indexOf(t); at >= 0; at = folded.indexOf(t, at + t.length)) {
        found.push([origin[at], origin[at + t.length] ?? s.length]);
      }
    }
    found.sort((a, b) => a[0] - b[0] || b[1] - a[1]);
    const merged = [];
    for (const h of found) {
      const last = merged[merged.length - 1];
      if (last && h[0] < last[1]) last[1] = Math.max(last[1], h[1]);
      else merged.push(h);
    }
    return merged;
  }

  return {
    KINDS, CHUNK_BYTES, fold, createStore, addFile, load, readRecord, placeOf, offsetOf, sectionKey,
    serveSearch, remoteBodies,
    ordersOf, ordered, threadsOf, positions, allByDate, months, authors, byAuthorAcross,
    sortedSections, subject, parseQuery, isEmptyQuery, passesFilters, search, hits, byDate,
  };
});
