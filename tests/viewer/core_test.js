// The viewer's logic (viewer/core.js) under node, without a browser:
//
//     node --test tests/viewer/core_test.js
//
// Over the hand-made records of fixtures/ and small records made here:
// reading in pieces, byte ranges, identity, sections, threads, orders and
// indexes, the search and its folding.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const core = require('../../viewer/core.js');

const FIXTURES = path.join(__dirname, 'fixtures');

function fixture(name) {
  return new Blob([fs.readFileSync(path.join(FIXTURES, name))]);
}

async function open(sources, chunkBytes) {
  const store = core.createStore();
  if (chunkBytes) store.chunkBytes = chunkBytes;
  for (const [name, blob] of sources) core.addFile(store, name, blob);
  await core.load(store);
  return store;
}

const openFixtures = (chunkBytes) =>
  open([['day1.jsonl', fixture('day1.jsonl')], ['day2.jsonl', fixture('day2.jsonl')]], chunkBytes);

const lines = (...recs) => new Blob([recs.map((r) => (typeof r === 'string' ? r : JSON.stringify(r)) + '\n').join('')]);

const section = (store, kind, name = '') => store.sections.get(core.sectionKey(kind, name));
const numbers = (list) => list.map((m) => m.number);

async function find(store, query) {
  const found = [];
  await core.search(store, query, { found: (batch) => found.push(...batch) });
  return found.sort(core.byDate);
}

test('reading: the same records whatever the size of the pieces', async () => {
  const whole = await openFixtures();
  // 7 bytes: every line is longer, so each piece grows to hold one.
  for (const size of [7, 100, 1000]) {
    const pieces = await openFixtures(size);
    assert.deepEqual([...pieces.byId.keys()], [...whole.byId.keys()], `pieces of ${size} bytes`);
    assert.equal(pieces.badCount, whole.badCount);
  }
  assert.equal(whole.files[0].lines, 17);
  assert.equal(whole.files[1].lines, 7);
});

test('reading: each message keeps the byte range of its line, and its record reads back from it', async () => {
  const store = await openFixtures(64);
  const text = fs.readFileSync(path.join(FIXTURES, 'day1.jsonl'));
  for (const m of store.messages.filter((x) => x.file === 0)) {
    const [start, end] = core.placeOf(store, m);
    const line = text.subarray(start, end).toString('utf8');
    assert.equal(JSON.parse(line).id, m.id);
    assert.equal((await core.readRecord(store, m)).id, m.id);
  }
  const table = store.byId.get('c000000000000121');
  assert.equal((await core.readRecord(store, table)).body.split('\n')[1], '│ＡＢ│abcd    │');
});

test('reading: a last line without a line feed, CR LF line ends, a byte order mark, blank lines', async () => {
  const rec = (id) => ({ kind: 'mail', id, number: 1, title: `t${id}` });
  const blob = new Blob(['\ufeff' + JSON.stringify(rec('1')) + '\r\n\r\n' + JSON.stringify(rec('2')) + '\n\n' +
    JSON.stringify(rec('3'))]);
  const store = await open([['x.jsonl', blob]], 5);
  assert.deepEqual(store.messages.map((m) => m.title), ['t1', 't2', 't3']);
  assert.equal(store.badCount, 0);
  for (const m of store.messages) assert.equal((await core.readRecord(store, m)).id, m.id);
});

test('bad input: a line that is no record is counted and named, the rest still read', async () => {
  const store = await openFixtures();
  assert.equal(store.badCount, 2);
  assert.deepEqual(store.bad, [{ file: 'day2.jsonl', line: 4, why: 'json' },
    { file: 'day2.jsonl', line: 5, why: 'fields' }]);
  const cases = ['null', '"text"', '{"id":"1"}', '{"kind":"mail"}', '{"kind":"","id":"1"}', '{"kind":5,"id":"1"}',
    '{"kind":"mail","id":7}', '{"kind":"mail","id":""}', '{"kind":"mail","id":"1"', '\u0000'];
  const mixed = await open([['bad.jsonl', lines(...cases, { kind: 'mail', id: 'ok', title: 'after' })]]);
  assert.equal(mixed.badCount, cases.length);
  assert.deepEqual(mixed.bad.map((b) => b.line), cases.map((_, i) => i + 1));
  assert.deepEqual(mixed.messages.map((m) => m.title), ['after']);
});

test('bad input: a line broken inside its body alone is listed by its other fields, its body not read', async () => {
  const store = await open([['b.jsonl', lines('{"kind":"mail","number":1,"title":"t","body":"bad \\x escape","id":"1","log":"l"}')]]);
  assert.equal(store.badCount, 0);
  assert.equal(store.byId.get('1').title, 't');
  await assert.rejects(core.readRecord(store, store.byId.get('1')), SyntaxError);
});

test('bad input: kinds and names are data, not keys of an object', async () => {
  const store = await openFixtures();
  const kinds = core.sortedSections(store).map((s) => s.kind);
  assert.deepEqual(kinds.slice(-2), ['__proto__', 'toString']);
  assert.equal(section(store, '__proto__').messages[0].title, 'kind __proto__');
  assert.equal(section(store, 'corner', 'constructor').messages.length, 1);
  assert.equal(Object.getPrototypeOf(store.sections), Map.prototype);
});

test('identity: one message per id, every capture kept; different announcements of one date both kept', async () => {
  const store = await openFixtures();
  assert.equal(store.captures, 22);
  assert.equal(store.messages.length, 20);
  const again = store.byId.get('c000000000000124');
  assert.equal(again.log, 'day1.log');
  assert.equal(core.offsetOf(store, again), 8192);
  assert.deepEqual(again.more, [{ file: 1, log: 'day2.log', offset: 3072 }]);
  assert.deepEqual(section(store, 'announcement').messages.map((m) => m.title),
    ['システム保守のお知らせ', '＜新コーナー開設＞']);
});

test('sections: corners by name, the menu numbers seen kept with each', async () => {
  const store = await openFixtures();
  const free = section(store, 'corner', 'フリートーク');
  assert.deepEqual([...free.numbers].sort(), [3, 4]);
  assert.equal(free.messages.length, 8);
  assert.deepEqual(core.sortedSections(store).map((s) => [s.kind, s.name]), [
    ['corner', 'フリートーク'], ['corner', 'パソコン'], ['corner', 'constructor'], ['mail', ''], ['file', ''],
    ['announcement', ''], ['usage', ''], ['__proto__', ''], ['toString', '']]);
  const unnamed = await open([['u.jsonl', lines({ kind: 'corner', id: '1', number: 5, corner_number: 2 },
    { kind: 'corner', id: '2', number: 6, corner_name: 'A', corner_number: 2 })]]);
  assert.deepEqual(core.sortedSections(unnamed).map((s) => s.name), ['A', '']);
});

test('threads: across captures, a reply under the message it answers, one to a missing message on top', async () => {
  const store = await openFixtures();
  const free = section(store, 'corner', 'フリートーク');
  const t = core.threadsOf(store, free);
  assert.deepEqual(t.rows.map((m) => [m.number, m.depth]),
    [[120, 0], [122, 1], [124, 2], [125, 1], [121, 0], [123, 1], [126, 0], [127, 1]]);
  // 42 answers 120, which only フリートーク has.
  const pc = core.threadsOf(store, section(store, 'corner', 'パソコン'));
  assert.deepEqual(pc.rows.map((m) => [m.number, m.depth]), [[40, 0], [41, 1], [42, 0]]);
  assert.deepEqual(pc.rows.map((m) => [m.parent?.number ?? null, m.top.number]), [[null, 40], [40, 40], [null, 42]]);
  const ring = await open([['r.jsonl', lines(
    { kind: 'corner', id: '1', number: 1, reply_to: 2, corner_name: 'R' },
    { kind: 'corner', id: '2', number: 2, reply_to: 1, corner_name: 'R' },
    { kind: 'corner', id: '3', number: 3, reply_to: 3, corner_name: 'R' })]]);
  const rt = core.threadsOf(ring, section(ring, 'corner', 'R'));
  assert.deepEqual(numbers(rt.rows), [3, 1, 2], 'a ring of replies and a message answering itself');
  assert.deepEqual(rt.rows.map((m) => [m.depth, m.top.number, m.parent?.number ?? null]), [[0, 3, null], [0, 1, 2], [1, 1, 1]]);
});

test('orders: only those that mean something in a section', async () => {
  const store = await openFixtures();
  const orders = (kind, name) => core.ordersOf(section(store, kind, name));
  assert.deepEqual(orders('corner', 'フリートーク'), ['thread', 'number', 'date', 'author', 'subject']);
  assert.deepEqual(orders('mail'), ['number', 'date', 'author', 'subject']);
  assert.deepEqual(orders('announcement'), ['date', 'subject']);
  assert.deepEqual(orders('usage'), ['date']);
  const free = section(store, 'corner', 'フリートーク');
  assert.deepEqual(numbers(core.ordered(store, free, 'author')), [120, 123, 121, 124, 122, 126, 125, 127]);
  // Dates first, the one without a real date last.
  assert.deepEqual(numbers(core.ordered(store, free, 'date')), [120, 121, 122, 123, 124, 125, 127, 126]);
  // Subjects without their "Re:", in code point order (オフ会の相談,
  // 古い話, 場所, 料金表, 日程), each by date.
  assert.deepEqual(numbers(core.ordered(store, free, 'subject')), [120, 122, 127, 126, 124, 121, 123, 125]);
});

test('subjects: "Re:", "Re:#123", "RE^2:", full width, set aside', () => {
  const table = [['Re:#120 オフ会の相談', 'オフ会の相談'], ['Re: Re:#1 x', 'x'], ['RE^2: y', 'y'],
    ['Ｒｅ：ｚ', 'z'], ['Reply', 'reply'], ['', '']];
  for (const [title, want] of table) assert.equal(core.subject(title), want, title);
});

test('indexes: months in date order, authors across sections with their counts', async () => {
  const store = await open([['m.jsonl', lines(
    { kind: 'mail', id: '1', number: 1, date: '1994-03-02T10:00:00+09:00', sender: 'A' },
    { kind: 'corner', id: '2', number: 2, date: '1994-03-20T10:00:00+09:00', sender: 'B', corner_name: 'X' },
    { kind: 'corner', id: '3', number: 3, date: '1994-05-01T10:00:00+09:00', sender: 'A', corner_name: 'X' },
    { kind: 'corner', id: '4', number: 4, date_shown: '94-00-99', sender: 'A', corner_name: 'Y' },
    { kind: 'usage', id: '5', date: '1994-05-31T23:59:59+09:00', user_id: 'A', user_name: 'TARO' })]]);
  const all = core.allByDate(store);
  assert.deepEqual(core.months(all), [{ month: '1994-03', at: 0, count: 2 }, { month: '1994-05', at: 2, count: 2 },
    { month: '', at: 4, count: 1 }]);
  const authors = core.authors(store);
  assert.deepEqual(authors.map((a) => [a.name, a.count, [...a.sections.values()]]), [['A', 3, [1, 1, 1]], ['B', 1, [1]]]);
  assert.deepEqual(core.byAuthorAcross(store, 'A').map((m) => m.id), ['1', '3', '4']);
  assert.equal(store.byId.get('5').title, 'A TARO', 'a usage statement is listed by its user');
});

test('all by date: before 1970 and after 2030, undated last, one second in the order read', async () => {
  const dates = ['2031-01-01T00:00:00+09:00', '1950-06-01T12:00:00+09:00', '', '1994-05-14T21:07:45+09:00',
    '1994-05-14T21:07:45+09:00', 'not a date', '1994-05-14T21:07:44+09:00'];
  const store = await open([['d.jsonl', lines(...dates.map((date, i) => ({ kind: 'mail', id: String(i), date })))]]);
  assert.deepEqual(core.allByDate(store).map((m) => m.id), ['1', '6', '3', '4', '0', '2', '5']);
  assert.deepEqual(core.allByDate(store).map((m) => m.rank), [0, 1, 2, 3, 4, 5, 6]);
});

test('caches: an order read again is the same list until more records come', async () => {
  const store = core.createStore();
  core.addFile(store, 'a', lines({ kind: 'mail', id: '1', number: 2 }));
  await core.load(store);
  const free = section(store, 'mail');
  const first = core.ordered(store, free, 'number');
  assert.equal(core.ordered(store, free, 'number'), first);
  core.addFile(store, 'b', lines({ kind: 'mail', id: '2', number: 1 }));
  await core.load(store);
  assert.deepEqual(numbers(core.ordered(store, free, 'number')), [1, 2]);
});

test('folding: full and half width, kana width and case', () => {
  const table = [['ＣＯＮＦＩＧ', 'config'], ['ｶﾅ', 'カナ'], ['ｶﾞｷﾞ', 'ガギ'], ['Ⅻ', 'xii'], ['㈱', '(株)'],
    ['ＡｂＣ１２３', 'abc123'], ['　', ' ']];
  for (const [from, to] of table) assert.equal(core.fold(from), to, from);
});

test('queries: words, phrases, filters and date ranges', () => {
  const table = [
    ['a b a', { terms: ['a', 'b'] }],
    ['"foo bar" baz', { terms: ['foo bar', 'baz'] }],
    ['"open', { terms: ['open'] }],
    ['from:ABCD0001 kind:mail', { from: ['abcd0001'], kind: ['mail'] }],
    ['in:フリー x', { in: ['フリー'], terms: ['x'] }],
    ['1994-03..1994-06', { since: '1994-03', until: '1994-06' }],
    ['1994-05-14', { since: '1994-05-14', until: '1994-05-14' }],
    ['1994..', { since: '1994', until: '' }],
    ['..1994-02', { since: '', until: '1994-02' }],
    ['1994', { terms: ['1994'] }],
    ['ＣＯＮＦＩＧ', { terms: ['config'] }],
  ];
  for (const [query, want] of table) {
    assert.deepEqual(core.parseQuery(query), { terms: [], from: [], in: [], kind: [], since: '', until: '', ...want }, query);
  }
  assert.ok(core.isEmptyQuery(core.parseQuery('  ')));
});

test('search: titles, senders and bodies, folded; every term; phrases; filters', async () => {
  const store = await openFixtures();
  const table = [
    ['オフ会', [120, 122]],
    ['mnop0007', [125, 127]],
    ['場所 新宿', [124]],
    ['config', [41]], // ＣＯＮＦＩＧ．ＳＹＳ in the body
    ['config.sys', [41]],
    ['カナ', [42]], // ｶﾅ in the body
    ['"の相談"', [120, 122]],
    ['"オフ会 の相談"', []],
    ['from:abcd0001', [41, 120, 123, 5142107]],
    ['from:abcd0001 kind:corner in:フリー', [120, 123]],
    ['kind:mail', [5142107, 5142130]],
    ['1994-05-13..1994-05-13', [40, 41, 42]],
    ['1994-05-15', [127]],
    ['..1994-05-12 tool.lzh', [45]],
    ['<script>', [40]],
    ['"\\"', []],
    ['どこにもない語', []],
  ];
  for (const [query, want] of table) {
    assert.deepEqual(numbers(await find(store, query)), want, query);
  }
});

test('search: the bodies as their text, not as the escapes of their JSON', async () => {
  const rec = (id, body, extra) => ({ kind: 'mail', id, number: Number(id), title: 't', body, log: 'day1.log', ...extra });
  const store = await open([['e.jsonl', lines(
    rec('1', 'a\nb\n'), rec('2', 'say "hi"\n'), rec('3', 'esc \u001b here\n'), rec('4', 'C:\\DOS\\CONFIG.SYS\n'),
    // Fields in another order: the body last.
    '{"kind":"mail","id":"5","number":5,"title":"t","log":"x","body":"last field\\n"}',
    rec('6', 'tab\there\n'), rec('7', 'ｶﾞｲﾄﾞ\n'))]]);
  const table = [
    ['nb', []], ['hi', [2]], ['"say ""hi', [2]], ['001b', []], ['u001b', []], ['esc', [3]],
    ['dos', [4]], ['c:\\dos', [4]], ['config.sys', [4]], ['day1', []], ['field', [5]], ['there', []],
    ['here', [3, 6]], ['ガイド', [7]], ['mail', []], ['kind', []],
  ];
  for (const [query, want] of table) assert.deepEqual(numbers(await find(store, query)), want, query);
});

test('search: found in pieces, the titles first, stopped when asked', async () => {
  const recs = [];
  for (let i = 0; i < 3000; i++) recs.push({ kind: 'mail', id: String(i), number: i, title: i % 2 ? 'word' : 'x', body: 'word\n' });
  const store = await open([['big.jsonl', lines(...recs)]], 4096);
  const order = [];
  let turns = 0;
  const count = await core.search(store, 'word', { found: (b) => order.push(...b), between: () => { turns++; }, sliceMs: 0 });
  assert.equal(count, 3000);
  assert.ok(order.slice(0, 1500).every((m) => m.title === 'word'), 'the titles first');
  assert.ok(turns > 1);
  let calls = 0;
  const early = await core.search(store, 'word', { found: () => {}, stopped: () => ++calls > 1, sliceMs: 0 });
  assert.ok(early < 3000);
});

test('hits: where the terms are, in the text as it is', () => {
  const table = [
    ['ＣＯＮＦＩＧ．ＳＹＳ', ['config'], [[0, 6]]],
    ['ｶﾅとカナ', ['カナ'], [[0, 2], [3, 5]]],
    ['abcabc', ['bc', 'abc'], [[0, 3], [3, 6]]],
    ['x😀y', ['y'], [[3, 4]]],
    ['', ['a'], []],
  ];
  for (const [s, terms, want] of table) assert.deepEqual(core.hits(s, terms), want, s);
});

// A worker's two ends over a MessageChannel: serveSearch on one, the
// page's remoteBodies on the other, as a worker and its page have them.
function channelWorker(ended) {
  const { port1, port2 } = new MessageChannel();
  core.serveSearch(port1);
  port2.terminate = () => { ended.push(true); port1.close(); port2.close(); };
  return port2;
}

test('search: the bodies searched in a worker, or here where none starts, find the same', async () => {
  const recs = [];
  for (let i = 0; i < 400; i++) {
    recs.push({ kind: 'mail', id: String(i), number: i, title: i % 3 ? 'x' : 'word', sender: i % 5 ? 'A' : 'B',
      body: `${i % 7 ? 'word' : 'nothing'} ＣＯＮＦＩＧ "q" ${i}\n` });
  }
  const store = await open([['w.jsonl', lines(...recs)]], 256);
  const ended = [];
  const ways = {
    here: undefined,
    worker: core.remoteBodies(() => channelWorker(ended)),
    none: core.remoteBodies(() => { throw new Error('no workers here'); }),
  };
  for (const query of ['word', 'config word', '"q" 39', 'from:b nothing', 'word x']) {
    const got = {};
    for (const [way, bodies] of Object.entries(ways)) {
      const found = [];
      const count = await core.search(store, query, { found: (b) => found.push(...b), bodies, sliceMs: 0 });
      assert.equal(count, found.length);
      got[way] = numbers(found.sort(core.byDate));
    }
    assert.ok(got.here.length > 0, query);
    assert.deepEqual(got.worker, got.here, `${query}: in a worker`);
    assert.deepEqual(got.none, got.here, `${query}: here when no worker starts`);
  }
  assert.equal(ended.length, 5, 'each search ends its worker');
  let calls = 0;
  const early = await core.search(store, 'nothing', { found: () => {}, bodies: ways.worker, stopped: () => ++calls > 3, sliceMs: 0 });
  assert.ok(early < 58, `stopped after ${early}`);
  assert.equal(ended.length, 6);
});

test('search: a worker made from core.js\'s own text serves searches', async () => {
  const vm = require('node:vm');
  class WorkerGlobalScope {}
  const posted = [];
  const scope = Object.assign(new WorkerGlobalScope(), { postMessage: (m) => posted.push(m) });
  vm.runInNewContext(core.workerSource, { self: scope, WorkerGlobalScope, TextDecoder, Blob });
  const blob = lines({ kind: 'mail', id: '1', title: 't', body: 'here\n' }, { kind: 'mail', id: '2', title: 't', body: 'not\n' });
  const text = await blob.text();
  const second = text.indexOf('\n') + 1;
  await scope.onmessage({ data: {
    blobs: [blob], terms: ["not"], chunkBytes: 64, count: 2, file: Uint32Array.of(0, 0),
    start: Float64Array.of(0, second), end: Float64Array.of(second - 1, text.length - 1), missing: Uint32Array.of(1, 1),
  } });
  // Objects of the worker's own realm, compared as JSON.
  const messages = JSON.parse(JSON.stringify(posted));
  assert.deepEqual(messages[0], { started: true });
  assert.deepEqual(messages.flatMap((m) => m.found || []), [1]);
  assert.equal(messages.at(-1).done, true);
});

// A file that ends in a read error after `good` bytes (a file moved or
// changed since it was chosen), or at once when `gone` is set.
function failingBlob(text) {
  const bytes = new TextEncoder().encode(text);
  const blob = {
    size: bytes.length + 100, gone: false,
    slice: (from, to) => {
      let sent = false;
      return {
        stream: () => new ReadableStream({
          type: 'bytes',
          pull(c) {
            if (!sent && !blob.gone) {
              sent = true;
              c.enqueue(bytes.slice(from, Math.min(to, bytes.length)));
            } else if (blob.gone || to > bytes.length) c.error(new Error('the file can no longer be read'));
            else {
              c.close();
              c.byobRequest?.respond(0); // what a closed byte stream does with a pending read
            }
          },
        }),
      };
    },
  };
  return { blob, good: bytes.length };
}

test('reading and searching a file that can no longer be read', async () => {
  const text = [1, 2, 3].map((i) => JSON.stringify({ kind: 'mail', id: String(i), number: i, title: 't', body: `b${i}\n` }) + '\n').join('');
  const { blob, good } = failingBlob(text);
  const store = core.createStore();
  store.chunkBytes = good;
  core.addFile(store, 'moved.jsonl', blob);
  core.addFile(store, 'day2.jsonl', fixture('day2.jsonl'));
  await core.load(store);
  assert.deepEqual([store.files[0].failed, store.files[0].done, store.files[0].records], [true, true, 3],
    'what was read before the error is kept');
  assert.equal(store.files[1].failed, false);
  assert.ok(store.files[1].records > 0, 'the next file is read');
  assert.deepEqual(numbers(await find(store, 'b2')), [2]);
  blob.gone = true;
  await assert.rejects(core.search(store, 'b2', { found: () => {} }), /no longer be read/);
});
