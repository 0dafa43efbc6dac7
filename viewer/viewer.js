// The viewer's page, on top of core.js: draws the sections, the lists
// (only the rows on the screen), the indexes, a message and the search;
// keeps the files opened in IndexedDB until "Close all"; opens the
// archives that archives.txt beside the page names when it is published.
// Everything a record holds goes into the page as text nodes, never as
// markup.  The address's fragment names the view, so that a link opens
// the same message again.
'use strict';

(() => {
  const core = window.TolvaneCore;
  const lang = String((navigator.languages && navigator.languages[0]) || navigator.language || 'en')
    .toLowerCase().startsWith('ja') ? 'ja' : 'en';
  const T = window.TolvaneTexts[lang];
  const locale = lang === 'ja' ? 'ja-JP' : 'en-US';
  // Kinds are data: looked up in a Map, so that a kind named `__proto__`
  // or `toString` is shown as its name.
  const KIND_NAMES = new Map(Object.entries(T.kinds));
  const size = (bytes) => window.TolvaneTexts.size(bytes, locale);

  const $ = (id) => document.getElementById(id);
  const main = $('main');
  const nav = $('sections');
  const searchBox = $('search');
  const progress = $('progress');
  const statusLine = $('status');

  document.documentElement.lang = lang;
  for (const e of document.querySelectorAll('[data-text]')) e.textContent = T[e.dataset.text];
  searchBox.placeholder = T.searchHint;
  document.title = T.app;

  function el(tag, attrs, ...children) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) {
      if (k === 'text') e.textContent = v;
      else if (k === 'class') e.className = v;
      else if (k === 'dataset') Object.assign(e.dataset, v);
      else e.setAttribute(k, v);
    }
    for (const c of children) if (c !== null && c !== undefined && c !== '') e.append(c);
    return e;
  }
  const link = (href, text, cls) => el('a', { href, text, ...(cls ? { class: cls } : {}) });
  const event = (name, detail) => document.dispatchEvent(new CustomEvent(name, { detail }));

  // A tick of the event loop that lets input and drawing through.
  const channel = new MessageChannel();
  const waiting = [];
  channel.port1.onmessage = () => waiting.shift()();
  const tick = () => new Promise((resolve) => { waiting.push(resolve); channel.port2.postMessage(0); });
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

  let store = core.createStore();
  const state = { loading: false, started: 0, kept: null, keptFailed: false, served: 0, servedFailed: [] };

  // ---- Labels and addresses ------------------------------------------

  function sectionLabel(s) {
    if (s.kind === 'corner') return s.name || T.unknownCorner;
    return KIND_NAMES.get(s.kind) ?? s.kind;
  }
  const enc = encodeURIComponent;
  const dec = (p) => { try { return decodeURIComponent(p); } catch { return p; } };
  const sectionHash = (s, order) => `#s/${enc(s.kind)}/${enc(s.name)}/${order}`;
  const messageHash = (m) => `#m/${enc(m.id)}`;
  const showDate = (m) => (m.dated ? m.date.slice(0, 16).replace('T', ' ') : m.date);
  const showTitle = (m) => m.title || T.noTitle;
  const number = (v) => (v === null || v === undefined ? '' : String(v));

  // ---- The virtual list ----------------------------------------------

  const ROW = 28; // px, the height of .row in viewer.css

  // A list of `count` rows of which only those on the screen (and a few
  // beyond) are in the page; `draw(i)` makes row i.
  function virtualList(count, draw, { cursor = -1, scrollTop = 0, open }) {
    const scroller = el('div', { class: 'scroller' });
    const rows = el('div', { class: 'rows' });
    rows.style.height = `${count * ROW}px`;
    scroller.append(rows);
    const shown = new Map();
    const list = { scroller, count, cursor };
    list.paint = () => {
      const top = scroller.scrollTop;
      const height = scroller.clientHeight || window.innerHeight;
      const first = Math.max(0, Math.floor(top / ROW) - 8);
      const last = Math.min(count, Math.ceil((top + height) / ROW) + 8);
      for (const [i, row] of shown) if (i < first || i >= last) { row.remove(); shown.delete(i); }
      for (let i = first; i < last; i++) {
        if (shown.has(i)) continue;
        const row = draw(i);
        row.classList.add('row');
        row.style.top = `${i * ROW}px`;
        row.dataset.i = i;
        if (i === list.cursor) row.classList.add('cursor');
        rows.append(row);
        shown.set(i, row);
      }
    };
    list.setCursor = (i) => {
      if (!count) return;
      i = Math.max(0, Math.min(count - 1, i));
      shown.get(list.cursor)?.classList.remove('cursor');
      list.cursor = i;
      shown.get(i)?.classList.add('cursor');
      const height = scroller.clientHeight || window.innerHeight;
      if (i * ROW < scroller.scrollTop) scroller.scrollTop = i * ROW;
      else if ((i + 1) * ROW > scroller.scrollTop + height) scroller.scrollTop = (i + 1) * ROW - height;
      list.paint();
    };
    list.scrollTo = (i) => {
      scroller.scrollTop = i * ROW;
      list.setCursor(i);
    };
    list.place = () => {
      // Back at the row that was left: the same scroll when the row is
      // still on it, the row in the middle otherwise.
      const height = scroller.clientHeight || window.innerHeight;
      scroller.scrollTop = scrollTop;
      if (cursor >= 0 && (cursor * ROW < scrollTop || (cursor + 1) * ROW > scrollTop + height)) {
        scroller.scrollTop = Math.max(0, cursor * ROW - height / 2);
      }
      list.paint();
    };
    scroller.addEventListener('scroll', () => list.paint(), { passive: true });
    scroller.addEventListener('click', (e) => {
      const row = e.target.closest('.row');
      if (!row) return;
      if (e.target.closest('a') && !e.target.closest('a').classList.contains('open')) return;
      e.preventDefault();
      open(Number(row.dataset.i));
    });
    return list;
  }

  // What each view remembers when left: its scroll and cursor, by address.
  const memory = new Map();
  const view = { name: '', hash: '', list: null, messages: null, back: '', token: 0 };

  function remember() {
    if (view.list) memory.set(view.hash, { scrollTop: view.list.scroller.scrollTop, cursor: view.list.cursor });
  }

  // A list view: a head (title, orders, index) over the rows of `messages`.
  function showList(head, messages, columns, { index } = {}) {
    const saved = memory.get(view.hash) || { scrollTop: 0, cursor: 0 };
    let cursor = saved.cursor;
    if (view.returning) {
      const at = core.positions(messages).get(view.returning);
      if (at !== undefined) cursor = at;
      view.returning = null;
    }
    const open = (i) => {
      view.list.setCursor(i);
      remember();
      view.messages = messages;
      view.back = view.hash;
      go(messageHash(messages[i]));
    };
    const draw = (i) => {
      const m = messages[i];
      const row = el('div', { class: `cells ${columns.name}` });
      for (const col of columns.cells) row.append(col(m));
      return row;
    };
    const list = virtualList(messages.length, draw, { cursor: Math.min(cursor, messages.length - 1), scrollTop: saved.scrollTop, open });
    const heads = el('div', { class: `cells head ${columns.name}` }, ...columns.heads.map((h) => el('span', { text: h })));
    main.replaceChildren(el('div', { class: 'listhead' }, ...head, index || '', heads), list.scroller);
    view.list = list;
    list.place();
  }

  // The cells of a row, by what the list shows.
  const cell = (cls, text) => el('span', { class: cls, text });
  const titleCell = (m, terms, depth) => {
    const c = el('span', { class: 'title' });
    if (depth) { c.classList.add('reply'); c.style.setProperty('--depth', Math.min(depth, 12)); }
    appendMarked(c, showTitle(m), terms || []);
    return c;
  };
  function columnsFor(kind, { threads, terms, across } = {}) {
    const C = T.cols;
    const date = (m) => cell('date', showDate(m));
    const sender = (m) => cell('sender', m.sender);
    const num = (m) => cell('number', number(m.number));
    const title = (m) => titleCell(m, terms, threads ? m.depth : 0);
    if (across) {
      return { name: 'across', heads: [C.date, C.section, C.title, C.sender],
        cells: [date, (m) => cell('section', sectionLabel(m.section)), title, sender] };
    }
    if (kind === 'file') {
      return { name: 'library', heads: [C.number, C.file, C.size, C.title, C.sender, C.date],
        cells: [num, (m) => cell('file', m.fileName || ''), (m) => cell('size', m.fileSize === null || m.fileSize === undefined ? '' : m.fileSize.toLocaleString(locale)), title, sender, date] };
    }
    if (kind === 'announcement') return { name: 'notices', heads: [C.title, C.date], cells: [title, date] };
    if (kind === 'usage') return { name: 'notices', heads: [C.user, C.date], cells: [title, date] };
    return { name: 'messages', heads: [C.number, C.title, C.sender, C.date], cells: [num, title, sender, date] };
  }

  // An index of months over a list in date order: each a button that
  // brings the list to the month's first row.
  function monthIndex(list) {
    const box = el('p', { class: 'months' }, el('span', { class: 'what', text: T.months }));
    for (const mo of core.months(list)) {
      const b = el('button', { type: 'button', class: 'month', dataset: { month: mo.month }, title: T.messages(mo.count, locale) },
        mo.month || T.noDate, el('span', { class: 'count', text: ` ${mo.count.toLocaleString(locale)}` }));
      b.addEventListener('click', () => { view.list.scrollTo(mo.at); view.list.scroller.focus(); });
      box.append(b);
    }
    return box;
  }

  // ---- Marks ---------------------------------------------------------

  function appendMarked(parent, text, terms) {
    let at = 0;
    for (const [from, to] of core.hits(text, terms)) {
      if (from > at) parent.append(text.slice(at, from));
      parent.append(el('mark', { text: text.slice(from, to) }));
      at = to;
    }
    if (at < text.length) parent.append(text.slice(at));
  }
  const queryTerms = () => (searchBox.value.trim() ? core.parseQuery(searchBox.value).terms : []);

  // ---- The side bar --------------------------------------------------

  function renderNav(current) {
    const parts = [el('h2', { text: T.indexes })];
    const entry = (href, label, count, on, data) => {
      const a = el('a', { href, dataset: data || {} }, el('span', { class: 'label', text: label }),
        count === null ? '' : el('span', { class: 'count', text: count.toLocaleString(locale) }));
      if (on) a.classList.add('current');
      return a;
    };
    parts.push(entry('#', T.overview, store.files.length, current === 'overview', { index: 'files' }),
      entry('#date', T.byDate, store.messages.length, current === 'date', { index: 'date' }),
      entry('#authors', T.authors, null, current === 'authors', { index: 'authors' }));
    let kind = '';
    for (const s of core.sortedSections(store)) {
      if (s.kind !== kind && (s.kind === 'corner' || kind === 'corner' || kind === '')) {
        parts.push(el('h2', { text: s.kind === 'corner' ? T.corner : T.sections }));
      }
      kind = s.kind;
      const a = entry(sectionHash(s, core.ordersOf(s)[0]), sectionLabel(s), s.messages.length, current === s, { section: s.key });
      if (s.numbers.size) a.title = T.menuNumbers([...s.numbers].sort((x, y) => x - y));
      parts.push(a);
    }
    nav.replaceChildren(...parts);
  }

  // ---- Views ---------------------------------------------------------

  function keptLine() {
    if (state.keptFailed) return T.keptFailed;
    if (!state.kept || !state.kept.files) return T.keptNone;
    return T.kept(state.kept.files, state.kept.bytes, locale);
  }

  function renderOverview() {
    view.name = 'overview';
    renderNav('overview');
    if (!store.files.length) {
      main.replaceChildren(el('div', { id: 'welcome' }, el('p', { text: T.welcome }), el('p', { text: T.welcome2 }),
        el('p', { class: 'kept', text: keptLine() })));
      return;
    }
    const C = T.cols;
    const table = el('table', { class: 'files' }, el('thead', null, el('tr', null,
      ...[C.file, C.size, C.records, C.bad].map((h) => el('th', { text: h })))));
    const body = el('tbody');
    store.files.forEach((f) => {
      body.append(el('tr', null, el('td', { class: 'name' }, f.name, f.failed ? el('span', { class: 'bad', text: ` — ${T.fileFailed}` }) : ''),
        el('td', { class: 'size', text: size(f.size) }),
        el('td', { class: 'count', text: f.records.toLocaleString(locale) }),
        el('td', { class: 'count', text: (f.lines - f.records).toLocaleString(locale) })));
    });
    table.append(body);
    const dups = store.captures - store.messages.length;
    const parts = [el('h1', { text: T.totals(store.messages.length, store.captures, store.files.length, locale) }),
      dups ? el('p', { class: 'dups', text: T.captured(dups, locale) }) : '', table,
      el('p', { class: 'kept', text: keptLine() })];
    if (state.served) parts.push(el('p', { class: 'served', text: T.served(state.served, locale) }));
    for (const name of state.servedFailed) parts.push(el('p', { class: 'bad', text: T.servedFailed(name) }));
    if (store.badCount) {
      const list = el('ul');
      for (const b of store.bad.slice(0, 20)) list.append(el('li', { text: T.noRecord(b.line, b.file, locale) }));
      if (store.badCount > 20) list.append(el('li', { text: T.andMore(store.badCount - 20, locale) }));
      parts.push(el('div', { class: 'bad' }, el('p', { text: T.noRecords(store.badCount, locale) }), list));
    }
    main.replaceChildren(...parts);
  }

  function renderSection(section, order) {
    view.name = 'list';
    renderNav(section);
    const orders = core.ordersOf(section);
    if (!orders.includes(order)) order = orders[0];
    document.title = `${sectionLabel(section)} — ${T.app}`;
    const list = core.ordered(store, section, order);
    const switcher = el('p', { class: 'orders' }, `${T.by} `);
    orders.forEach((o, i) => {
      if (i) switcher.append(' · ');
      switcher.append(o === order ? el('strong', { text: T.orders[o] }) : link(sectionHash(section, o), T.orders[o], `order-${o}`));
    });
    const head = [el('h1', null, sectionLabel(section), ' ', el('span', { class: 'count', text: `(${list.length.toLocaleString(locale)})` })), switcher];
    if (section.numbers.size) head.splice(1, 0, el('p', { class: 'menus', text: T.menuNumbers([...section.numbers].sort((a, b) => a - b)) }));
    const threads = order === 'thread' ? core.threadsOf(store, section) : null;
    showList(head, list, columnsFor(section.kind, { threads }), { index: order === 'date' ? monthIndex(list) : null });
  }

  function renderDate() {
    view.name = 'list';
    renderNav('date');
    document.title = `${T.byDate} — ${T.app}`;
    const list = core.allByDate(store);
    showList([el('h1', null, T.byDate, ' ', el('span', { class: 'count', text: `(${list.length.toLocaleString(locale)})` }))],
      list, columnsFor('', { across: true }), { index: monthIndex(list) });
  }

  function renderAuthors() {
    view.name = 'authors';
    renderNav('authors');
    document.title = `${T.authors} — ${T.app}`;
    const authors = core.authors(store);
    const draw = (i) => {
      const a = authors[i];
      const where = [...a.sections].sort((x, y) => y[1] - x[1]).slice(0, 4)
        .map(([s, c]) => `${sectionLabel(s)} ${c.toLocaleString(locale)}`).join(' · ');
      return el('div', { class: 'cells authors' }, el('a', { class: 'name open', href: `#a/${enc(a.name)}`, text: a.name }),
        cell('number', a.count.toLocaleString(locale)), cell('where', where));
    };
    const saved = memory.get(view.hash) || { scrollTop: 0, cursor: 0 };
    const list = virtualList(authors.length, draw, { ...saved, open: (i) => { remember(); go(`#a/${enc(authors[i].name)}`); } });
    const C = T.cols;
    main.replaceChildren(el('div', { class: 'listhead' },
      el('h1', null, T.authors, ' ', el('span', { class: 'count', text: `(${authors.length.toLocaleString(locale)})` })),
      el('div', { class: 'cells head authors' }, ...[C.sender, C.messages, C.section].map((h) => el('span', { text: h })))), list.scroller);
    view.list = list;
    list.place();
  }

  function sectionCounts(counts) {
    const box = el('p', { class: 'per-section' }, el('span', { class: 'what', text: T.perSection }));
    const sorted = [...counts].sort((a, b) => b[1] - a[1]);
    for (const [s, c] of sorted) box.append(el('span', { class: 'chip', dataset: { section: s.key } }, `${sectionLabel(s)} `, el('span', { class: 'count', text: c.toLocaleString(locale) })));
    return box;
  }

  function renderAuthor(name) {
    view.name = 'list';
    renderNav('authors');
    document.title = `${name} — ${T.app}`;
    const list = core.byAuthorAcross(store, name);
    const counts = new Map();
    for (const m of list) counts.set(m.section, (counts.get(m.section) || 0) + 1);
    showList([el('h1', null, name, ' ', el('span', { class: 'count', text: `(${list.length.toLocaleString(locale)})` })), sectionCounts(counts)],
      list, columnsFor('', { across: true }), { index: monthIndex(list) });
  }

  // The search: found messages in date order, redrawn as more are found.
  const found = { query: null, list: [], sorted: true, counts: new Map(), done: false, token: 0 };

  // The bodies are searched in a worker, off the page's thread, made from
  // core.js's own text: from file:// a page may start a worker only from
  // a blob: URL.  Where none starts, the search runs here in slices.
  let workerUrl = null;
  const inWorker = core.remoteBodies(() => {
    workerUrl ||= URL.createObjectURL(new Blob([core.workerSource], { type: 'text/javascript' }));
    return new Worker(workerUrl);
  });

  function runSearch(query) {
    const token = ++found.token;
    Object.assign(found, { query, list: [], sorted: true, counts: new Map(), done: false, failed: false, version: store.version });
    const start = performance.now();
    let first = null;
    let drawn = 0;
    const redraw = () => {
      if (view.name === 'search' && found.token === token) renderSearch(query, true);
      drawn = performance.now();
    };
    let worker = false;
    core.search(store, query, {
      bodies: async (job, take) => {
        const done = await inWorker(job, take);
        worker = true;
        return done;
      },
      found: (batch) => {
        for (const m of batch) {
          if (found.list.length && found.list[found.list.length - 1].rank > m.rank) found.sorted = false;
          found.list.push(m);
          found.counts.set(m.section, (found.counts.get(m.section) || 0) + 1);
        }
        if (first === null) { first = performance.now() - start; redraw(); }
      },
      between: async () => {
        if (performance.now() - drawn > 150) redraw();
        await tick();
      },
      stopped: () => found.token !== token,
    }).catch(() => {
      if (found.token === token) found.failed = true;
      return found.list.length;
    }).then((count) => {
      if (found.token !== token) return;
      found.done = true;
      redraw();
      event('tolvane-searched', { query, count, worker, failed: found.failed, firstMs: first ?? performance.now() - start, allMs: performance.now() - start });
    });
  }

  function renderSearch(query, again) {
    view.name = 'search';
    if (!again) renderNav(null);
    document.title = `${query} — ${T.app}`;
    if (found.query !== query || (found.done && found.version !== store.version)) runSearch(query);
    if (!found.sorted) { found.list.sort((a, b) => a.rank - b.rank); found.sorted = true; }
    if (again) remember();
    const head = [el('h1', null, `${T.search} `, el('span', { class: 'query', text: `“${query}”` })),
      el('p', { class: 'found' }, el('span', { class: 'total', text: T.found(found.list.length, locale) }),
        found.done ? '' : el('span', { class: 'searching', text: ` · ${T.searching}` })),
      found.failed ? el('p', { class: 'bad', text: T.searchFailed }) : '',
      sectionCounts(found.counts)];
    // The list itself, not a copy: a million found, copied at every
    // redraw, would leave hundreds of MB for the collector.
    showList(head, found.list, columnsFor('', { across: true, terms: core.parseQuery(query).terms }));
  }

  function field(list, name, ...value) {
    list.append(el('dt', { text: name }), el('dd', null, ...value));
  }

  function renderMessage(m) {
    view.name = 'message';
    view.list = null;
    const token = ++view.token;
    const section = m.section;
    renderNav(section);
    document.title = `${showTitle(m)} — ${T.app}`;
    const terms = queryTerms();
    // Next and previous in the list the message was opened from, else in
    // its section's first order.
    let list = view.messages;
    let at = list ? core.positions(list).get(m) : undefined;
    let back = view.back;
    if (at === undefined) {
      const order = core.ordersOf(section)[0];
      back = sectionHash(section, order);
      list = core.ordered(store, section, order);
      at = core.positions(list).get(m);
    }
    view.here = { list, at, back };
    const upText = back.startsWith('#q/') ? T.upSearch : T.up(back.startsWith('#s/') ? sectionLabel(section) : back.startsWith('#a/') ? dec(back.slice(3)) : T.byDate);
    const step = (i, text, cls) => (i >= 0 && i < list.length ? link(messageHash(list[i]), text, cls) : el('span', { class: 'off', text }));
    const top = el('p', { class: 'nav' }, link(back, upText, 'up'), ' · ', step(at - 1, T.previous, 'previous'), ' · ',
      step(at + 1, T.next, 'next'), ' · ', el('span', { class: 'position', text: T.position(at + 1, list.length, locale) }));
    const title = el('h1', { class: 'title' });
    appendMarked(title, showTitle(m), terms);
    const F = T.fields;
    const fields = el('dl', { class: 'fields' });
    if (m.number !== null) field(fields, F.number, number(m.number));
    if (m.date) field(fields, F.date, m.dated ? m.date.replace('T', ' ') : m.date);
    if (m.sender && section.kind !== 'usage') {
      const who = el('span', { class: 'sender' });
      appendMarked(who, m.sender, terms);
      field(fields, F.sender, who);
    }
    if (section.kind === 'corner') {
      field(fields, F.corner, sectionLabel(section), section.numbers.size ? ` (${T.menuNumbers([...section.numbers].sort((a, b) => a - b))})` : '');
    }
    core.threadsOf(store, section);
    const parent = m.parent;
    if (m.replyTo !== null) {
      field(fields, F.answers, parent ? link(messageHash(parent), `#${parent.number} ${showTitle(parent)}`, 'parent') : T.notOpen(m.replyTo));
    }
    const captures = [{ file: m.file, log: m.log, offset: core.offsetOf(store, m) }, ...(m.more || [])]
      .map((c) => (c.offset === null ? c.log || store.files[c.file].name : T.atByte(c.log || store.files[c.file].name, c.offset, locale)));
    field(fields, F.captured, captures.join('; '));
    const body = el('pre', { class: 'body' });
    const parts = [top, title, fields, body];
    const replies = m.replies || [];
    if (replies.length) {
      const ul = el('ul', { class: 'replies' });
      for (const r of replies) ul.append(el('li', null, link(messageHash(r), `#${number(r.number)} ${showTitle(r)}`), ` — ${r.sender}, ${showDate(r)}`));
      parts.push(el('h2', { text: T.replies(replies.length, locale) }), ul);
    }
    const page = el('article', { class: 'message', dataset: { id: m.id } }, ...parts);
    main.replaceChildren(page);
    main.scrollTop = 0;
    // The rest of the record comes from its line in the file.
    core.readRecord(store, m).then((rec) => {
      if (view.token !== token) return;
      const extra = [];
      const add = (name, value) => { if (value !== undefined && value !== null && value !== '') extra.push([name, String(value)]); };
      add(F.recipient, rec.recipient);
      add(F.fileName, rec.file_name);
      if (Number.isInteger(rec.file_size)) add(F.fileSize, T.bytes(rec.file_size, locale));
      add(F.user, rec.user_id);
      add(F.userName, rec.user_name);
      for (const [name, value] of extra) field(fields, name, value);
      if (Number.isInteger(rec.replaced) && rec.replaced > 0) field(fields, F.unreadable, T.replaced(rec.replaced, locale));
      appendMarked(body, typeof rec.body === 'string' ? rec.body : '', terms);
    }, (e) => {
      // A line whose JSON breaks inside its body only was listed by its
      // other fields.
      if (view.token === token) body.append(el('span', { class: 'bad', text: e instanceof SyntaxError ? T.badBody : T.readFailed }));
    }).finally(() => {
      if (view.token !== token) return;
      page.dataset.ready = '1';
      event('tolvane-shown', { id: m.id });
    });
  }

  function renderMissing() {
    view.name = 'missing';
    renderNav(null);
    main.replaceChildren(el('div', { class: 'missing' },
      el('p', { text: state.loading ? T.waiting : store.messages.length ? T.missing : T.missingYet })));
  }

  // #m/ID, #s/KIND/NAME/ORDER, #date, #authors, #a/NAME, #q/QUERY; none:
  // the files.
  function route() {
    const start = performance.now();
    const hash = location.hash;
    if (hash !== view.hash) remember();
    view.hash = hash;
    if (!hash.startsWith('#m/')) view.list = null;
    const parts = hash.slice(1).split('/');
    const what = parts[0];
    if (what === 'm') {
      const m = store.byId.get(dec(parts.slice(1).join('/')));
      if (m) renderMessage(m);
      else renderMissing();
    } else if (what === 's') {
      const section = store.sections.get(core.sectionKey(dec(parts[1] || ''), dec(parts[2] || '')));
      if (section) renderSection(section, parts[3] || '');
      else renderMissing();
    } else if (what === 'date') {
      renderDate();
    } else if (what === 'authors') {
      renderAuthors();
    } else if (what === 'a') {
      renderAuthor(dec(parts.slice(1).join('/')));
    } else if (what === 'q') {
      const query = dec(parts.slice(1).join('/'));
      if (searchBox.value !== query) searchBox.value = query;
      renderSearch(query);
    } else {
      renderOverview();
    }
    if (view.name !== 'message') view.messages = null;
    event('tolvane-routed', { hash, ms: performance.now() - start });
  }

  // Redraws the view as more records come in, keeping its place; a
  // message stays as it is, and a search runs again once all are read.
  function redraw() {
    if (view.name === 'message') return;
    if (view.name === 'search') return;
    remember();
    route();
  }

  // ---- Files ---------------------------------------------------------

  const DB = 'tolvane';
  const KEPT = 'files';

  function database() {
    return new Promise((resolve, reject) => {
      const open = indexedDB.open(DB, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(KEPT, { autoIncrement: true });
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
  }

  async function withKept(mode, act) {
    const db = await database();
    try {
      return await new Promise((resolve, reject) => {
        const tx = db.transaction(KEPT, mode);
        const result = act(tx.objectStore(KEPT));
        tx.oncomplete = () => resolve(result && result.result);
        tx.onerror = () => reject(tx.error);
        tx.onabort = () => reject(tx.error);
      });
    } finally {
      db.close();
    }
  }

  async function countKept() {
    const all = await withKept('readonly', (s) => s.getAll());
    state.kept = { files: all.length, bytes: all.reduce((sum, k) => sum + k.blob.size, 0) };
    return all;
  }

  async function keep(sources) {
    try {
      await withKept('readwrite', (s) => { for (const src of sources) s.add({ name: src.name, blob: src.blob }); });
      await countKept();
    } catch {
      state.keptFailed = true;
    }
    if (view.name === 'overview') renderOverview();
  }

  async function forget() {
    try { await withKept('readwrite', (s) => s.clear()); } catch { /* nothing was kept */ }
    state.kept = { files: 0, bytes: 0 };
  }

  const fileKey = (name, blob) => `${name}\u0000${blob.size}\u0000${blob.lastModified ?? ''}`;

  function openSources(sources, kept) {
    const open = new Set(store.files.map((f) => fileKey(f.name, f.blob)));
    const fresh = sources.filter((s) => !open.has(fileKey(s.name, s.blob)));
    if (!fresh.length) return;
    for (const s of fresh) core.addFile(store, s.name, s.blob);
    if (kept) keep(fresh);
    $('clear').hidden = false;
    searchBox.disabled = false;
    if (!state.loading) loadAll();
  }

  async function loadAll() {
    const current = store;
    state.loading = true;
    state.started = performance.now();
    progress.hidden = false;
    let first = true;
    let drawn = 0;
    const between = async () => {
      showProgress();
      const now = performance.now();
      if ((first && current.messages.length) || now - drawn > 1500) {
        redraw();
        drawn = performance.now();
        if (first) { first = false; await frame(); event('tolvane-first', { ms: performance.now() - state.started }); }
      }
      await tick();
    };
    while (!current.closed && current.files.some((f) => !f.done)) await core.load(current, between);
    if (current.closed) return;
    // Made now rather than at the first search or the first look at all
    // messages by date, which would wait for it.
    core.allByDate(current);
    state.loading = false;
    progress.hidden = true;
    const ms = performance.now() - state.started;
    statusLine.textContent = T.loaded(current.messages.length, ms, locale);
    if (view.name === 'search') renderSearch(searchBox.value);
    else if (view.name === 'missing' || view.name !== 'message') route();
    if (first) event('tolvane-first', { ms });
    event('tolvane-loaded', { ms, messages: current.messages.length });
  }

  function showProgress() {
    const all = store.files.reduce((s, f) => s + f.size, 0);
    const done = store.files.reduce((s, f) => s + f.bytesRead, 0);
    progress.max = all || 1;
    progress.value = done;
    statusLine.textContent = `${T.messages(store.messages.length, locale)} · ${T.reading(done, all, locale)}`;
  }

  // The archives that archives.txt beside the page names, one file name a
  // line, when the page is published on a web server.
  async function served() {
    if (!/^https?:$/.test(location.protocol)) return [];
    let names;
    try {
      const list = await fetch('archives.txt', { cache: 'no-cache' });
      if (!list.ok) return [];
      names = (await list.text()).split('\n').map((s) => s.trim()).filter((s) => s && !s.startsWith('#'));
    } catch {
      return [];
    }
    const got = await Promise.all(names.map(async (name) => {
      try {
        const r = await fetch(name);
        if (!r.ok) throw new Error(r.status);
        return { name, blob: await r.blob() };
      } catch {
        state.servedFailed.push(name);
        return null;
      }
    }));
    const sources = got.filter(Boolean);
    state.served = sources.length;
    return sources;
  }

  async function start() {
    route();
    let kept = [];
    try { kept = await countKept(); } catch { state.keptFailed = true; }
    const sources = kept.map((k) => ({ name: k.name, blob: k.blob }));
    sources.push(...await served());
    if (sources.length) openSources(sources, false);
    else if (view.name === 'overview') renderOverview();
    event('tolvane-ready', { files: sources.length });
  }

  $('files').addEventListener('change', (e) => {
    openSources([...e.target.files].map((f) => ({ name: f.name, blob: f })), true);
    e.target.value = '';
  });
  $('clear').addEventListener('click', async () => {
    store.closed = true;
    store = core.createStore();
    state.loading = false;
    state.served = 0;
    state.servedFailed = [];
    memory.clear();
    progress.hidden = true;
    found.query = null;
    found.token++;
    searchBox.value = '';
    searchBox.disabled = true;
    $('clear').hidden = true;
    statusLine.textContent = '';
    await forget();
    if (location.hash) location.hash = '';
    else route();
    event('tolvane-closed', {});
  });

  const hint = $('drop-hint');
  let dragDepth = 0;
  const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');
  window.addEventListener('dragenter', (e) => { if (carriesFiles(e)) { dragDepth++; hint.hidden = false; } });
  window.addEventListener('dragleave', () => { if (--dragDepth <= 0) { dragDepth = 0; hint.hidden = true; } });
  window.addEventListener('dragover', (e) => { if (carriesFiles(e)) e.preventDefault(); });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    dragDepth = 0;
    hint.hidden = true;
    if (e.dataTransfer) openSources([...e.dataTransfer.files].map((f) => ({ name: f.name, blob: f })), true);
  });

  // ---- Search box and keys -------------------------------------------

  let beforeSearch = '';
  searchBox.addEventListener('input', () => {
    const query = searchBox.value;
    if (!query.trim()) {
      history.replaceState(null, '', beforeSearch || '#');
      route();
      return;
    }
    const hash = `#q/${enc(query)}`;
    if (view.name === 'search') history.replaceState(null, '', hash);
    else { beforeSearch = location.hash; history.pushState(null, '', hash); }
    view.hash = hash;
    renderSearch(query);
  });

  const go = (hash) => { location.hash = hash; };

  function messageKey(key) {
    const { list, at, back } = view.here;
    const m = list[at];
    if (key === 'j' || key === 'n' || key === 'ArrowRight') { if (at < list.length - 1) go(messageHash(list[at + 1])); }
    else if (key === 'k' || key === 'p' || key === 'ArrowLeft') { if (at > 0) go(messageHash(list[at - 1])); }
    else if (key === 't' || key === 'T') {
      const i = threadStep(m, key === 't' ? 1 : -1, list, at);
      if (i >= 0) go(messageHash(list[i]));
    } else if (key === 'u' || key === 'Escape') {
      view.returning = m;
      go(back);
    } else return false;
    return true;
  }

  // The row of the next (1) or previous (-1) thread in a list: forward,
  // the next row of another thread; back, the first row of this thread's
  // rows when not on it, else the first of the rows before them.
  function threadStep(m, step, list, at) {
    core.threadsOf(store, m.section);
    const mine = m.top;
    let i = at;
    if (step > 0) {
      while (i + 1 < list.length && list[i + 1].top === mine) i++;
      return i + 1 < list.length ? i + 1 : -1;
    }
    while (i > 0 && list[i - 1].top === mine) i--;
    if (i < at) return i;
    if (i === 0) return -1;
    const other = list[--i].top;
    while (i > 0 && list[i - 1].top === other) i--;
    return i;
  }

  function listKey(key) {
    const list = view.list;
    if (key === 'u' || key === 'Escape') { if (view.name !== 'overview') go('#'); return true; }
    if (!list) return false;
    if (key === 'j' || key === 'ArrowDown') list.setCursor(list.cursor + 1);
    else if (key === 'k' || key === 'ArrowUp') list.setCursor(list.cursor - 1);
    else if (key === 'PageDown') list.setCursor(list.cursor + Math.floor(list.scroller.clientHeight / ROW));
    else if (key === 'PageUp') list.setCursor(list.cursor - Math.floor(list.scroller.clientHeight / ROW));
    else if (key === 'Enter' || key === 'o') list.scroller.querySelector(`.row[data-i="${list.cursor}"]`)?.click();
    else if ((key === 't' || key === 'T') && view.name === 'list' && view.hash.startsWith('#s/')) {
      const rows = currentMessages();
      if (!rows || list.cursor < 0) return true;
      const i = threadStep(rows[list.cursor], key === 't' ? 1 : -1, rows, list.cursor);
      if (i >= 0) list.setCursor(i);
    } else return false;
    return true;
  }

  function currentMessages() {
    const parts = view.hash.slice(1).split('/');
    const section = store.sections.get(core.sectionKey(dec(parts[1] || ''), dec(parts[2] || '')));
    if (!section) return null;
    const orders = core.ordersOf(section);
    return core.ordered(store, section, orders.includes(parts[3]) ? parts[3] : orders[0]);
  }

  document.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.target === searchBox) {
      if (e.key === 'Escape' || e.key === 'Enter') searchBox.blur();
      return;
    }
    if (e.target instanceof HTMLInputElement || e.target instanceof HTMLButtonElement) return;
    if (e.key === '/') {
      if (!searchBox.disabled) { e.preventDefault(); searchBox.focus(); searchBox.select(); }
      return;
    }
    const used = view.name === 'message' ? messageKey(e.key) : listKey(e.key);
    if (used) e.preventDefault();
  });

  window.addEventListener('hashchange', route);
  start();
})();
