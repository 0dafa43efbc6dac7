// The viewer of tolvane's JSON Lines records: reads .jsonl files chosen or
// dropped, merges them (a message captured twice shows once) and shows
// them by section, by thread, by search.  Everything a capture holds is
// put into the page as text nodes, never parsed as markup.  The URL's
// fragment names the view, so that a link opens the same message again
// once the same files are open.
'use strict';

(() => {
  // ---- Records -------------------------------------------------------

  const KINDS = {
    corner: 'Corners',
    mail: 'Mail',
    file: 'File library',
    announcement: 'Announcements',
    usage: 'Usage statements',
  };
  const ORDERS = ['thread', 'number', 'date', 'sender'];

  const text = (v) => (typeof v === 'string' ? v : '');
  const integer = (v) => (Number.isInteger(v) ? v : null);

  // The fields that make a message's identity, in the order of its id.
  const IDENTITY = ['kind', 'corner_number', 'corner_name', 'number', 'date', 'sender'];

  const idPart = (v) => (v === undefined || v === null ? '' : encodeURIComponent(String(v)));
  const decodePart = (p) => {
    try { return decodeURIComponent(p); } catch { return p; }
  };
  // A fragment written by hand or decoded by a mail program: each part in
  // the one encoding the ids use.
  const normalizeId = (s) => s.split('/').map((p) => encodeURIComponent(decodePart(p))).join('/');

  function sectionOf(rec) {
    if (rec.kind !== 'corner') {
      return { id: idPart(rec.kind), kind: rec.kind, label: KINDS[rec.kind] || rec.kind };
    }
    const num = integer(rec.corner_number);
    const name = text(rec.corner_name);
    const label = num ? `#${num} ${name}` : `${name || 'Corner'} (not identified)`;
    return { id: ['corner', idPart(num), idPart(name)].join('/'), kind: 'corner', label, number: num ?? 0, name };
  }

  function emptyStore() {
    return { messages: [], byId: new Map(), sections: new Map(), files: [], records: 0, bad: [], byDate: [] };
  }
  let store = emptyStore();

  function addRecord(rec, fileName) {
    store.records++;
    const capture = { log: text(rec.log), offset: integer(rec.offset), file: fileName };
    const id = IDENTITY.map((f) => idPart(rec[f])).join('/');
    const known = store.byId.get(id);
    if (known) {
      known.captures.push(capture);
      return;
    }
    const s = sectionOf(rec);
    let section = store.sections.get(s.id);
    if (!section) {
      section = { ...s, messages: [], orders: new Map(), index: new Map() };
      store.sections.set(s.id, section);
    }
    const title = text(rec.title);
    const sender = text(rec.sender);
    const body = text(rec.body);
    const m = {
      id, rec, section, title, sender, body,
      number: integer(rec.number),
      replyTo: integer(rec.reply_to),
      date: text(rec.date),
      time: Date.parse(text(rec.date)),
      captures: [capture],
      // What a search looks in, folded once; NUL keeps a term from
      // matching across two fields.
      hay: `${title}\0${sender}\0${body}`.toLowerCase(),
      parent: null,
      replies: [],
    };
    if (Number.isNaN(m.time)) m.time = Infinity;
    store.byId.set(id, m);
    store.messages.push(m);
    section.messages.push(m);
  }

  function addText(fileName, data) {
    store.files.push(fileName);
    let at = data.charCodeAt(0) === 0xfeff ? 1 : 0;
    let lineNumber = 0;
    while (at < data.length) {
      let end = data.indexOf('\n', at);
      if (end < 0) end = data.length;
      lineNumber++;
      let line = data.slice(at, end);
      at = end + 1;
      if (line.endsWith('\r')) line = line.slice(0, -1);
      if (line.trim() === '') continue;
      let rec;
      try {
        rec = JSON.parse(line);
      } catch {
        store.bad.push({ file: fileName, line: lineNumber, why: 'not JSON' });
        continue;
      }
      if (!rec || typeof rec !== 'object' || Array.isArray(rec) || typeof rec.kind !== 'string') {
        store.bad.push({ file: fileName, line: lineNumber, why: 'not a record (no "kind")' });
        continue;
      }
      addRecord(rec, fileName);
    }
  }

  const byNumber = (a, b) => (a.number ?? Infinity) - (b.number ?? Infinity) || a.time - b.time;
  const byDate = (a, b) => a.time - b.time || byNumber(a, b);
  const bySender = (a, b) => (a.sender < b.sender ? -1 : a.sender > b.sender ? 1 : byDate(a, b));

  // Threads: a reply goes under the message of its corner with the number
  // it answers; one that answers no message there starts a thread.
  // Threads and replies are in number order.
  function buildThreads(section) {
    const sorted = section.messages.slice().sort(byNumber);
    const numbered = new Map();
    for (const m of sorted) {
      if (m.number !== null && !numbered.has(m.number)) numbered.set(m.number, m);
    }
    const roots = [];
    for (const m of sorted) {
      const parent = m.replyTo === null ? undefined : numbered.get(m.replyTo);
      m.parent = parent && parent !== m ? parent : null;
      m.replies = [];
    }
    for (const m of sorted) {
      if (m.parent) m.parent.replies.push(m);
      else roots.push(m);
    }
    const rows = [];
    const seen = new Set();
    const walk = (top) => {
      const stack = [[top, 0]];
      while (stack.length) {
        const [m, depth] = stack.pop();
        if (seen.has(m)) continue;
        seen.add(m);
        m.depth = depth;
        m.root = top;
        rows.push(m);
        for (let i = m.replies.length - 1; i >= 0; i--) stack.push([m.replies[i], depth + 1]);
      }
    };
    for (const m of roots) walk(m);
    // Replies that answer each other in a ring have no top: each left
    // starts a thread of its own.
    for (const m of sorted) if (!seen.has(m)) walk(m);
    section.orders.set('number', sorted);
    section.orders.set('thread', rows);
  }

  function ordered(section, order) {
    let list = section.orders.get(order);
    if (!list) {
      list = section.messages.slice().sort(order === 'date' ? byDate : bySender);
      section.orders.set(order, list);
    }
    return list;
  }

  function positionIn(section, order, m) {
    let index = section.index.get(order);
    if (!index) {
      index = new Map(ordered(section, order).map((x, i) => [x, i]));
      section.index.set(order, index);
    }
    return index.get(m);
  }

  function finishLoad() {
    for (const section of store.sections.values()) {
      section.orders.clear();
      section.index.clear();
      buildThreads(section);
    }
    store.byDate = store.messages.slice().sort(byDate);
  }

  function sortedSections() {
    const kinds = Object.keys(KINDS);
    const rank = (s) => (kinds.includes(s.kind) ? kinds.indexOf(s.kind) : kinds.length);
    return [...store.sections.values()].sort((a, b) =>
      rank(a) - rank(b) || (a.number ?? 0) - (b.number ?? 0) ||
      (a.label < b.label ? -1 : a.label > b.label ? 1 : 0));
  }

  // ---- Search --------------------------------------------------------

  const terms = (query) => [...new Set(query.toLowerCase().split(/\s+/).filter(Boolean))];

  function search(query) {
    const words = terms(query);
    if (!words.length) return [];
    const found = [];
    for (const m of store.byDate) {
      if (words.every((w) => m.hay.includes(w))) found.push(m);
    }
    return found;
  }

  const escapeRegExp = (s) => s.replace(/[\\^$.*+?()[\]{}|/-]/g, '\\$&');
  function hitPattern(query) {
    const words = terms(query).sort((a, b) => b.length - a.length);
    return words.length ? new RegExp(words.map(escapeRegExp).join('|'), 'giu') : null;
  }

  // Appends the text to the node, each hit of the pattern in a <mark>.
  function appendMarked(node, s, pattern) {
    if (!pattern) {
      node.append(s);
      return;
    }
    let at = 0;
    pattern.lastIndex = 0;
    for (let hit = pattern.exec(s); hit; hit = pattern.exec(s)) {
      if (hit[0] === '') { pattern.lastIndex++; continue; }
      if (hit.index > at) node.append(s.slice(at, hit.index));
      const mark = document.createElement('mark');
      mark.textContent = hit[0];
      node.append(mark);
      at = hit.index + hit[0].length;
    }
    if (at < s.length) node.append(s.slice(at));
  }

  function snippet(body, pattern) {
    pattern.lastIndex = 0;
    const hit = pattern.exec(body);
    const from = hit ? Math.max(0, hit.index - 30) : 0;
    const piece = body.slice(from, from + 120).replace(/\s+/g, ' ').trim();
    return (from > 0 ? '…' : '') + piece;
  }

  // ---- Page ----------------------------------------------------------

  const $ = (id) => document.getElementById(id);
  const main = $('main');
  const searchBox = $('search');

  function el(tag, props, ...children) {
    const node = document.createElement(tag);
    if (props) {
      for (const [k, v] of Object.entries(props)) {
        if (k === 'class') node.className = v;
        else if (k === 'dataset') Object.assign(node.dataset, v);
        else if (k === 'text') node.textContent = v;
        else node.setAttribute(k, v);
      }
    }
    node.append(...children.filter((c) => c !== null && c !== undefined));
    return node;
  }

  const listHash = (section, order) => `#list/${order}/${section.id}`;
  const messageHash = (m) => `#m/${m.id}`;
  const link = (href, label, cls) => el('a', { href, class: cls || '' }, label);
  const showDate = (d) => d.slice(0, 16).replace('T', ' ');
  const showNumber = (m) => (m.number === null ? '' : m.section.kind === 'mail'
    ? String(m.number).padStart(8, '0') : String(m.number));
  const plural = (n, one, many) => `${n.toLocaleString('en')} ${n === 1 ? one : many}`;

  const view = {
    name: 'overview',  // overview, list, message, search
    rows: [],          // the list's row elements, for the cursor
    cursor: -1,
    orders: new Map(), // section id -> the order its list was last shown in
    back: '',          // the list or search a message was opened from
    beforeSearch: '',  // the view a search was typed in
    focus: null,       // the message the next list puts its cursor on
  };
  const orderOf = (section) => view.orders.get(section.id) || 'thread';

  function setStatus(s) { $('status').textContent = s; }

  // The sections beside every view: made again only when files were
  // opened or closed.
  let sectionsShown = null;
  function renderSections(current) {
    const nav = $('sections');
    if (sectionsShown === store && store.sectionsMade === store.records) {
      for (const a of nav.querySelectorAll('a[data-section]')) {
        const s = store.sections.get(a.dataset.section);
        a.className = s === current ? 'current' : '';
        a.setAttribute('href', listHash(s, orderOf(s)));
      }
      return;
    }
    sectionsShown = store;
    store.sectionsMade = store.records;
    nav.replaceChildren();
    if (!store.messages.length) return;
    let heading = '';
    for (const s of sortedSections()) {
      if (s.kind === 'corner' && heading !== 'corner') {
        nav.append(el('h2', { text: KINDS.corner }));
        heading = 'corner';
      } else if (s.kind !== 'corner' && heading === 'corner') {
        nav.append(el('hr'));
        heading = 'other';
      }
      const a = el('a', { href: listHash(s, orderOf(s)), class: s === current ? 'current' : '',
        dataset: { section: s.id } },
      el('span', { class: 'label', text: s.label }),
      el('span', { class: 'count', text: s.messages.length.toLocaleString('en') }));
      nav.append(a);
    }
    nav.append(el('p', { class: 'totals' }, link('#', 'All sections'), ': ',
      plural(store.messages.length, 'message', 'messages')));
  }

  // A new view starts at its top, unless its cursor is on a row further
  // down (the message last read).
  function setRows(rows, cursorAt = 0) {
    view.rows = rows;
    view.cursor = -1;
    main.scrollTop = 0;
    if (rows.length) moveCursor(Math.max(0, cursorAt), cursorAt > 0);
  }

  function moveCursor(i, scroll = true) {
    if (!view.rows.length) return;
    i = Math.max(0, Math.min(view.rows.length - 1, i));
    if (view.cursor >= 0 && view.rows[view.cursor]) view.rows[view.cursor].classList.remove('cursor');
    view.cursor = i;
    const row = view.rows[i];
    row.classList.add('cursor');
    if (scroll) row.scrollIntoView({ block: 'nearest' });
  }

  function renderOverview() {
    view.name = 'overview';
    renderSections(null);
    document.title = 'tolvane records';
    if (!store.messages.length) {
      main.replaceChildren(welcome);
      setRows([]);
      return;
    }
    const body = el('tbody');
    const rows = [];
    for (const s of sortedSections()) {
      const dated = ordered(s, 'date').filter((m) => m.time !== Infinity);
      const row = el('tr', { dataset: { href: listHash(s, orderOf(s)), section: s.id } },
        el('td', null, link(listHash(s, orderOf(s)), s.label)),
        el('td', { class: 'count', text: s.messages.length.toLocaleString('en') }),
        el('td', { class: 'date', text: dated.length ? showDate(dated[0].date) : '' }),
        el('td', { class: 'date', text: dated.length ? showDate(dated[dated.length - 1].date) : '' }));
      rows.push(row);
      body.append(row);
    }
    const parts = [el('h1', { text: 'Sections' }),
      el('table', { class: 'list overview' },
        el('thead', null, el('tr', null, el('th', { text: 'Section' }), el('th', { text: 'Messages' }),
          el('th', { text: 'First' }), el('th', { text: 'Last' }))), body)];
    const dups = store.records - store.messages.length;
    parts.push(el('p', { class: 'files' }, `${plural(store.messages.length, 'message', 'messages')} from `,
      plural(store.files.length, 'file', 'files'), `: ${store.files.join(', ')}`,
      dups ? ` (${plural(dups, 'record', 'records')} captured again, shown once)` : ''));
    if (store.bad.length) {
      const list = el('ul');
      for (const b of store.bad.slice(0, 20)) list.append(el('li', { text: `${b.file}, line ${b.line}: ${b.why}` }));
      if (store.bad.length > 20) list.append(el('li', { text: `and ${store.bad.length - 20} more` }));
      parts.push(el('div', { class: 'bad' }, el('p', { text: `${plural(store.bad.length, 'line', 'lines')} could not be read:` }), list));
    }
    main.replaceChildren(...parts);
    setRows(rows, 0);
  }

  function renderList(section, order) {
    view.name = 'list';
    view.orders.set(section.id, order);
    view.back = listHash(section, order);
    renderSections(section);
    document.title = `${section.label} — tolvane records`;
    const switcher = el('p', { class: 'orders' }, 'By ');
    ORDERS.forEach((o, i) => {
      if (i) switcher.append(' · ');
      switcher.append(o === order ? el('strong', { text: o }) : link(listHash(section, o), o));
    });
    const list = ordered(section, order);
    const body = el('tbody');
    const rows = [];
    let cursorAt = 0;
    for (const m of list) {
      const titleCell = el('td', { class: 'title' }, link(messageHash(m), m.title || '(no title)'));
      if (order === 'thread' && m.depth) {
        titleCell.style.setProperty('--depth', Math.min(m.depth, 12));
        titleCell.classList.add('reply');
      }
      const row = el('tr', { dataset: { href: messageHash(m), id: m.id },
        class: order === 'thread' && m.depth === 0 ? 'top' : '' },
      el('td', { class: 'number', text: showNumber(m) }), titleCell,
      el('td', { class: 'sender', text: m.sender }),
      el('td', { class: 'date', text: showDate(m.date) }));
      if (m === view.focus) cursorAt = rows.length;
      rows.push(row);
      body.append(row);
    }
    view.focus = null;
    main.replaceChildren(
      el('h1', null, section.label, ' ', el('span', { class: 'count', text: `(${list.length.toLocaleString('en')})` })),
      switcher,
      el('table', { class: 'list messages' },
        el('thead', null, el('tr', null, el('th', { text: 'No.' }), el('th', { text: 'Title' }),
          el('th', { text: 'Sender' }), el('th', { text: 'Date' }))), body));
    setRows(rows, cursorAt);
  }

  const RESULTS_PAGE = 50;

  function renderSearch(query) {
    view.name = 'search';
    view.back = `#search/${encodeURIComponent(query)}`;
    renderSections(null);
    document.title = `${query} — tolvane records`;
    const pattern = hitPattern(query);
    const found = search(query);
    const list = el('ol', { class: 'results' });
    const rows = [];
    const more = el('button', { type: 'button', class: 'more' });
    let shown = 0;
    const showMore = () => {
      const end = Math.min(found.length, shown + RESULTS_PAGE);
      for (; shown < end; shown++) {
        const m = found[shown];
        const head = el('a', { href: messageHash(m), class: 'title' });
        appendMarked(head, m.title || '(no title)', pattern);
        const who = el('span', { class: 'sender' });
        appendMarked(who, m.sender, pattern);
        const excerpt = el('div', { class: 'snippet' });
        appendMarked(excerpt, snippet(m.body, pattern), pattern);
        const row = el('li', { dataset: { href: messageHash(m), id: m.id } }, head,
          el('div', { class: 'where' }, `${m.section.label} · ${showNumber(m)} · `, who, ` · ${showDate(m.date)}`),
          excerpt);
        rows.push(row);
        list.append(row);
      }
      more.hidden = shown >= found.length;
      more.textContent = `Show ${Math.min(RESULTS_PAGE, found.length - shown)} more of ${(found.length - shown).toLocaleString('en')}`;
    };
    more.addEventListener('click', () => { showMore(); view.rows = rows; });
    showMore();
    const cursorAt = rows.findIndex((row) => row.dataset.id === view.focus?.id);
    view.focus = null;
    main.replaceChildren(
      el('h1', null, 'Search ', el('span', { class: 'query', text: `“${query}”` })),
      el('p', { class: 'found', text: `${plural(found.length, 'message', 'messages')} found` }),
      list, more);
    setRows(rows, cursorAt);
  }

  function renderMessage(m) {
    view.name = 'message';
    const section = m.section;
    const order = orderOf(section);
    const list = ordered(section, order);
    const at = positionIn(section, order, m);
    renderSections(section);
    document.title = `${m.title} — tolvane records`;
    const pattern = searchBox.value.trim() ? hitPattern(searchBox.value) : null;

    const nav = el('p', { class: 'nav' },
      link(view.back && view.back.startsWith('#search/') ? view.back : listHash(section, order),
        view.back && view.back.startsWith('#search/') ? '↑ search results' : `↑ ${section.label}`, 'up'),
      ' · ', at > 0 ? link(messageHash(list[at - 1]), '← previous', 'previous') : el('span', { class: 'off', text: '← previous' }),
      ' · ', at < list.length - 1 ? link(messageHash(list[at + 1]), 'next →', 'next') : el('span', { class: 'off', text: 'next →' }),
      ' · ', el('span', { class: 'position', text: `${at + 1} of ${list.length} by ${order}` }));

    const title = el('h1', { class: 'title' });
    appendMarked(title, m.title || '(no title)', pattern);

    const fields = el('dl', { class: 'fields' });
    const field = (name, ...value) => fields.append(el('dt', { text: name }), el('dd', null, ...value));
    if (m.number !== null) field('Number', showNumber(m));
    if (m.date) field('Date', m.date.replace('T', ' '));
    if (m.sender) {
      const who = el('span');
      appendMarked(who, m.sender, pattern);
      field('Sender', who);
    }
    if (typeof m.rec.recipient === 'string') field('Recipient', m.rec.recipient);
    if (typeof m.rec.corner_name === 'string' || integer(m.rec.corner_number) !== null) {
      field('Corner', [integer(m.rec.corner_number) ? `#${m.rec.corner_number}` : '', text(m.rec.corner_name)].filter(Boolean).join(' '));
    }
    if (integer(m.rec.line_count) !== null) field('Lines', String(m.rec.line_count));
    if (m.replyTo !== null) {
      field('Answers', m.parent ? link(messageHash(m.parent), `#${m.parent.number} ${m.parent.title}`, 'parent')
        : `#${m.replyTo} (not in the files open)`);
    }
    field('Captured', ...m.captures.flatMap((c, i) => [i ? '; ' : '',
      `${c.log || c.file}${c.offset === null ? '' : ` at byte ${c.offset.toLocaleString('en')}`}`]));
    const replaced = integer(m.rec.replaced);
    if (replaced) field('Unreadable', `${plural(replaced, 'byte', 'bytes')} not valid Shift JIS, shown as �`);

    const body = el('pre', { class: 'body' });
    appendMarked(body, m.body, pattern);

    const parts = [nav, title, fields, body];
    if (m.replies.length) {
      const replies = el('ul', { class: 'replies' });
      for (const r of m.replies) {
        replies.append(el('li', null, link(messageHash(r), `#${showNumber(r)} ${r.title}`), ` — ${r.sender}, ${showDate(r.date)}`));
      }
      parts.push(el('h2', { text: `Replies (${m.replies.length})` }), replies);
    }
    const page = el('article', { class: 'message', dataset: { id: m.id } }, ...parts);
    main.replaceChildren(page);
    setRows([]);
  }

  function renderMissing(what) {
    view.name = 'missing';
    renderSections(null);
    setRows([]);
    main.replaceChildren(el('div', { class: 'missing' },
      el('p', { text: store.messages.length ? `${what} is not in the files open.`
        : `${what} is in files not open yet: open them (button above, or drop them here) to see it.` })));
  }

  const welcome = $('welcome');

  // The fragment names the view: #m/<message id>, #list/<order>/<section
  // id>, #search/<query>; none is the list of sections.
  function route() {
    const hash = location.hash.slice(1);
    if (hash.startsWith('m/')) {
      const m = store.byId.get(normalizeId(hash.slice(2)));
      if (m) renderMessage(m);
      else renderMissing('This message');
      return;
    }
    if (hash.startsWith('list/')) {
      const rest = hash.slice(5);
      const slash = rest.indexOf('/');
      const order = rest.slice(0, slash);
      const section = store.sections.get(normalizeId(rest.slice(slash + 1)));
      if (section) renderList(section, ORDERS.includes(order) ? order : 'thread');
      else renderMissing('This section');
      return;
    }
    if (hash.startsWith('search/')) {
      const query = decodePart(hash.slice(7));
      if (searchBox.value !== query) searchBox.value = query;
      if (store.messages.length) renderSearch(query);
      else renderMissing('What this search finds');
      return;
    }
    renderOverview();
  }

  // ---- Files ---------------------------------------------------------

  async function openFiles(files) {
    files = [...files];
    if (!files.length) return;
    const start = performance.now();
    setStatus(`Reading ${plural(files.length, 'file', 'files')}…`);
    let texts;
    try {
      texts = await Promise.all(files.map((f) => f.text()));
    } catch (e) {
      setStatus(`Could not read the files: ${e.message}`);
      return;
    }
    const before = store.bad.length;
    files.forEach((f, i) => addText(f.name, texts[i]));
    finishLoad();
    $('clear').hidden = false;
    searchBox.disabled = false;
    route();
    const ms = performance.now() - start;
    const bad = store.bad.length - before;
    setStatus(`${plural(store.messages.length, 'message', 'messages')} · read in ${Math.round(ms)} ms` +
      (bad ? ` · ${plural(bad, 'line', 'lines')} could not be read` : ''));
    document.dispatchEvent(new CustomEvent('tolvane-loaded', { detail: { ms, messages: store.messages.length } }));
  }

  $('files').addEventListener('change', (e) => {
    openFiles(e.target.files);
    e.target.value = '';
  });
  $('clear').addEventListener('click', () => {
    store = emptyStore();
    view.orders.clear();
    view.back = '';
    view.beforeSearch = '';
    searchBox.value = '';
    searchBox.disabled = true;
    $('clear').hidden = true;
    setStatus('');
    if (location.hash) location.hash = '';
    else route();
  });

  const hint = $('drop-hint');
  let dragDepth = 0;
  const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');
  window.addEventListener('dragenter', (e) => {
    if (!carriesFiles(e)) return;
    dragDepth++;
    hint.hidden = false;
  });
  window.addEventListener('dragleave', () => {
    if (--dragDepth <= 0) { dragDepth = 0; hint.hidden = true; }
  });
  window.addEventListener('dragover', (e) => {
    if (carriesFiles(e)) e.preventDefault();
  });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    dragDepth = 0;
    hint.hidden = true;
    if (e.dataTransfer) openFiles(e.dataTransfer.files);
  });

  // ---- Search box and keys -------------------------------------------

  searchBox.addEventListener('input', () => {
    const query = searchBox.value;
    if (!query.trim()) {
      history.replaceState(null, '', view.beforeSearch || '#');
      route();
      return;
    }
    const hash = `#search/${encodeURIComponent(query)}`;
    if (view.name === 'search') {
      history.replaceState(null, '', hash);
    } else {
      view.beforeSearch = location.hash;
      history.pushState(null, '', hash);
    }
    renderSearch(query);
  });

  const go = (hash) => { location.hash = hash; };

  function openRow() {
    const row = view.rows[view.cursor];
    if (row) go(row.dataset.href);
  }

  // The list index of the next (step 1) or previous (-1) thread's top.
  function threadStep(section, m, step) {
    const rows = ordered(section, 'thread');
    let i = positionIn(section, 'thread', m.root);
    if (step < 0 && m !== m.root) return i;
    for (i += step; i >= 0 && i < rows.length; i += step) {
      if (rows[i].depth === 0) return i;
    }
    return -1;
  }

  function messageKey(key, m) {
    const section = m.section;
    const order = orderOf(section);
    const list = ordered(section, order);
    const at = positionIn(section, order, m);
    if (key === 'j' || key === 'n' || key === 'ArrowRight') {
      if (at < list.length - 1) go(messageHash(list[at + 1]));
    } else if (key === 'k' || key === 'p' || key === 'ArrowLeft') {
      if (at > 0) go(messageHash(list[at - 1]));
    } else if (key === 't' || key === 'T') {
      const i = threadStep(section, m, key === 't' ? 1 : -1);
      if (i >= 0) go(messageHash(ordered(section, 'thread')[i]));
    } else if (key === 'u' || key === 'Escape') {
      view.focus = m;
      go(view.back && (view.back.startsWith('#search/') || view.back.includes(section.id))
        ? view.back : listHash(section, order));
    } else {
      return false;
    }
    return true;
  }

  // In a list by thread, the row of the next or previous thread's top; in
  // the other orders, the next or previous row of another thread.
  function threadRow(step) {
    const rowMessage = (i) => store.byId.get(view.rows[i].dataset.id);
    if (view.cursor < 0) return view.cursor;
    const m = rowMessage(view.cursor);
    if (orderOf(m.section) === 'thread') {
      const i = threadStep(m.section, m, step);
      return i < 0 ? view.cursor : i;
    }
    for (let i = view.cursor + step; i >= 0 && i < view.rows.length; i += step) {
      if (rowMessage(i).root !== m.root) return i;
    }
    return view.cursor;
  }

  function listKey(key) {
    if (key === 'j' || key === 'ArrowDown') moveCursor(view.cursor + 1);
    else if (key === 'k' || key === 'ArrowUp') moveCursor(view.cursor - 1);
    else if (key === 'Enter' || key === 'o') openRow();
    else if ((key === 'u' || key === 'Escape') && view.name !== 'overview') go('#');
    else if ((key === 't' || key === 'T') && view.name === 'list') moveCursor(threadRow(key === 't' ? 1 : -1));
    else return false;
    return true;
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
    let used = false;
    if (view.name === 'message') {
      const m = store.byId.get(main.querySelector('article.message')?.dataset.id);
      if (m) used = messageKey(e.key, m);
    } else {
      used = listKey(e.key);
    }
    if (used) e.preventDefault();
  });

  main.addEventListener('click', (e) => {
    const row = e.target.closest('tr[data-href], li[data-href]');
    if (!row || e.target.closest('a')) return;
    go(row.dataset.href);
  });

  window.addEventListener('hashchange', route);
  route();
})();
