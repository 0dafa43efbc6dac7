#!/usr/bin/env python3
"""Writes a large archive of JSON Lines records, as `tolvane --json` writes
them, for the viewer's scale test and bench/run:

    make_archive.py [--files N] [--long] <out.jsonl> [messages]

20,000 messages by default, about 10 MB: corner messages in twelve
corners (the first of them larger than the others, each corner shown
under several menu numbers), answering each other in threads, mail,
file-library entries, announcements and usage statements, with Japanese
bodies.  Every 40th message is captured again at the end (the same id,
another log), so the file has a fortieth more records than messages.
With --files N the records go into N files, out-01.jsonl and so on, the
captures again in the last.  --long makes bodies of 20 to 30 lines, about
1.7 KB a record, as a decade of real captures has.  The same arguments
always give the same files.

Every 97th message (the first, the 98th, ...) holds the word PLANTED in
its body, every 9973rd the word RARE, and no other message holds either.
"""
import json
import random
import sys

PLANTED = "ほげ計画"
RARE = "ぬばたま"

CORNERS = ["フリートーク", "パソコン", "ゲーム", "音楽", "映画", "旅行",
           "料理", "スポーツ", "本", "通信", "車", "質問箱"]
WORDS = ["こんにちは", "今日は", "ありがとうございます", "よろしく", "通信", "モデム",
         "９６００ｂｐｓ", "パソコン", "ソフト", "ダウンロード", "掲示板", "会合",
         "新宿", "大阪", "来週", "先日", "写真", "音楽", "データ", "ファイル",
         "設定", "漢字", "表示", "画面", "ログ", "PC-98", "MS-DOS", "modem",
         "message", "reply", "です。", "ます。", "ね。", "でしょうか。", "ＣＯＮＦＩＧ．ＳＹＳ", "ｶﾅ"]


def message_id(i):
    # An odd multiplier is one to one on 64 bits: no two messages share an id.
    return f"{(i + 1) * 0x9E3779B97F4A7C15 % 2 ** 64:016x}"


def records(count, long_bodies=False, seed=1994):
    """Yields (record, captured_again) for each message."""
    rng = random.Random(seed)
    pool = ["".join(rng.choice(WORDS) for _ in range(rng.randint(3, 8))) for _ in range(4000)]
    weights = [4] + [1] * (len(CORNERS) - 1)
    corner_numbers = [0] * len(CORNERS)
    for i in range(count):
        minute = i * 7
        day, rest = divmod(minute, 24 * 60)
        month = 1 + (day // 28) % 12
        date = (f"{1984 + day // 336:04d}-{month:02d}-{1 + day % 28:02d}"
                f"T{rest // 60:02d}:{rest % 60:02d}:{i % 60:02d}+09:00")
        lines = [rng.choice(pool) for _ in range(rng.randint(20, 30) if long_bodies else rng.randint(3, 7))]
        if i % 97 == 0:
            lines.insert(rng.randrange(len(lines) + 1), f"{PLANTED}について")
        if i % 9973 == 0:
            lines.insert(rng.randrange(len(lines) + 1), f"{RARE}の夜")
        sender = f"USER{rng.randrange(300):04d}"
        pick = rng.random()
        if pick < 0.75:
            c = rng.choices(range(len(CORNERS)), weights)[0]
            corner_numbers[c] += 1
            number = corner_numbers[c]
            answered = (number - rng.randint(1, min(6, number - 1))
                        if number > 1 and rng.random() < 0.6 else None)
            rec = {"kind": "corner", "number": number, "date": date, "sender": sender,
                   "title": f"Re:#{answered} 話題{answered}" if answered else f"話題{number}",
                   "corner_name": CORNERS[c], "corner_number": (c + i // 5000) % 16 + 1}
            if answered:
                rec["reply_to"] = answered
        elif pick < 0.9:
            rec = {"kind": "mail", "number": int(date[5:7] + date[8:10] + date[11:13] + date[14:16]),
                   "date": date, "sender": sender, "recipient": "WXYZ0002", "title": f"メール{i}"}
        elif pick < 0.97:
            rec = {"kind": "file", "number": i, "date": date, "sender": sender, "title": f"ファイル{i}",
                   "file_name": f"F{i:06d}.LZH", "file_size": rng.randrange(1, 400000)}
        elif pick < 0.99:
            rec = {"kind": "announcement", "date": date, "title": f"お知らせ{i}"}
        else:
            rec = {"kind": "usage", "date": date, "user_id": "WXYZ0002", "user_name": "TARO"}
        rec.update(body="".join(line + "\n" for line in lines), id=message_id(i), log="archive.log",
                   offset=i * 1024, replaced=0)
        yield rec, i % 40 == 0


def line(rec):
    return json.dumps(rec, ensure_ascii=False, separators=(",", ":")) + "\n"


def write(path, count=20000, files=1, long_bodies=False):
    """Writes the archive; returns the names of its files."""
    names = [path] if files == 1 else [f"{path.removesuffix('.jsonl')}-{k + 1:02d}.jsonl" for k in range(files)]
    outs = [open(name, "w", encoding="utf-8", newline="\n") for name in names]
    again = []
    try:
        for i, (rec, twice) in enumerate(records(count, long_bodies)):
            outs[i * files // count].write(line(rec))
            if twice:
                again.append(dict(rec, log="again.log"))
        for rec in again:
            outs[-1].write(line(rec))
    finally:
        for out in outs:
            out.close()
    return names


def main(args):
    files = 1
    long_bodies = False
    while args and args[0].startswith("--"):
        if args[0] == "--files" and len(args) > 1:
            files, args = int(args[1]), args[2:]
        elif args[0] == "--long":
            long_bodies, args = True, args[1:]
        else:
            sys.exit(__doc__)
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    for name in write(args[0], int(args[1]) if len(args) == 2 else 20000, files, long_bodies):
        print(name)


if __name__ == "__main__":
    main(sys.argv[1:])
