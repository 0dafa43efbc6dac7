#!/usr/bin/env python3
"""Writes a large archive of JSON Lines records, as `tolvane --json` writes
them, for the viewer's scale test:

    make_archive.py <out.jsonl> [records]

20,000 records by default, about 10 MB: corner messages in twelve corners,
answering each other in threads, mail, file-library entries, announcements
and usage statements, with Japanese bodies.  The same arguments always
give the same file.  Every 97th record (the first, the 98th, ...) holds
the word PLANTED in its body, and no other record does.
"""
import json
import random
import sys

PLANTED = "ほげ計画"

CORNERS = ["フリートーク", "パソコン", "ゲーム", "音楽", "映画", "旅行",
           "料理", "スポーツ", "本", "通信", "車", "質問箱"]
WORDS = ["こんにちは", "今日は", "ありがとうございます", "よろしく", "通信", "モデム",
         "９６００ｂｐｓ", "パソコン", "ソフト", "ダウンロード", "掲示板", "会合",
         "新宿", "大阪", "来週", "先日", "写真", "音楽", "データ", "ファイル",
         "設定", "漢字", "表示", "画面", "ログ", "PC-98", "MS-DOS", "modem",
         "message", "reply", "です。", "ます。", "ね。", "でしょうか。"]


def body_lines(rng, planted):
    lines = []
    for _ in range(rng.randint(3, 7)):
        line = "".join(rng.choice(WORDS) for _ in range(rng.randint(3, 8)))
        lines.append(line)
    if planted:
        lines.insert(rng.randrange(len(lines) + 1), f"{PLANTED}について")
    return lines


def records(count, seed=1994):
    rng = random.Random(seed)
    corner_numbers = [0] * len(CORNERS)
    mail_stamps = set()
    for i in range(count):
        minute = i * 7
        day, rest = divmod(minute, 24 * 60)
        month = 1 + (day // 28) % 12
        date = (f"19{94 + day // 336:02d}-{month:02d}-{1 + day % 28:02d}"
                f"T{rest // 60:02d}:{rest % 60:02d}:{i % 60:02d}+09:00")
        lines = body_lines(rng, i % 97 == 0)
        rec = {"kind": "corner"}
        pick = rng.random()
        if pick < 0.75:
            c = rng.randrange(len(CORNERS))
            corner_numbers[c] += 1
            number = corner_numbers[c]
            rec.update(number=number, date=date, sender=f"USER{rng.randrange(300):04d}")
            answered = (number - rng.randint(1, min(6, number - 1))
                        if number > 1 and rng.random() < 0.6 else None)
            rec["title"] = f"Re:#{answered} 話題{answered}" if answered else f"話題{number}"
            rec.update(corner_number=c + 1, corner_name=CORNERS[c])
            if answered:
                rec["reply_to"] = answered
        elif pick < 0.9:
            stamp = int(date[5:7] + date[8:10] + date[11:13] + date[14:16])
            while stamp in mail_stamps:
                stamp += 1
            mail_stamps.add(stamp)
            rec = {"kind": "mail", "number": stamp, "date": date,
                   "sender": f"USER{rng.randrange(300):04d}", "recipient": "WXYZ0002",
                   "title": f"メール{i}"}
        elif pick < 0.97:
            rec = {"kind": "file", "number": i, "date": date,
                   "sender": f"USER{rng.randrange(300):04d}", "title": f"ファイル{i}.LZH"}
        elif pick < 0.99:
            rec = {"kind": "announcement", "date": date, "title": f"お知らせ{i}"}
        else:
            rec = {"kind": "usage", "number": 1, "date": date, "sender": "WXYZ0002",
                   "title": "料金情報"}
        if rec["kind"] != "announcement":
            rec["line_count"] = len(lines)
        rec.update(body="".join(line + "\n" for line in lines), log="archive.log",
                   offset=i * 1024, replaced=0)
        yield rec


def write(path, count=20000):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        for rec in records(count):
            out.write(json.dumps(rec, ensure_ascii=False, separators=(",", ":")) + "\n")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    write(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 20000)
