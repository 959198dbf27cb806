#!/usr/bin/env python3
"""Write the bundled sample working folder of kurumina / kurumina-jump.

All files are written in Shift_JIS (Python codec "cp932", strict) with
CR LF at the end of every line, the last line included.

Usage:
    python3 make_sample_data.py [TARGET_DIR]

TARGET_DIR defaults to the repository's data/ folder.
"""

import os
import sys

ENCODING = "cp932"
EOL = "\r\n"

# ---------------------------------------------------------------------------
# Word lists: (set name, [(word, meaning), ...])
# A meaning that holds an ASCII comma is written in double quotes.
# ---------------------------------------------------------------------------

SETS = [
    ("中学英単語1", [
        ("apple", "りんご"),
        ("book", "本"),
        ("cat", "ねこ"),
        ("dog", "犬"),
        ("desk", "机"),
        ("chair", "いす"),
        ("pen", "ペン"),
        ("pencil", "鉛筆"),
        ("school", "学校"),
        ("teacher", "先生"),
        ("student", "生徒"),
        ("friend", "友だち"),
        ("family", "家族"),
        ("mother", "母"),
        ("father", "父"),
        ("sister", "姉妹"),
        ("brother", "兄弟"),
        ("house", "家"),
        ("room", "部屋"),
        ("window", "窓"),
        ("door", "ドア"),
        ("water", "水"),
        ("milk", "牛乳"),
        ("bread", "パン"),
        ("egg", "卵"),
        ("fish", "魚"),
        ("bird", "鳥"),
        ("flower", "花"),
        ("tree", "木"),
        ("sun", "太陽"),
        ("moon", "月"),
        ("star", "星"),
        ("sky", "空"),
        ("rain", "雨"),
        ("snow", "雪"),
        ("morning", "朝"),
        ("night", "夜"),
        ("week", "週"),
        ("year", "年"),
        ("today", "今日"),
        ("tomorrow", "明日"),
        ("yesterday", "昨日"),
        ("red", "赤い"),
        ("blue", "青い"),
        ("white", "白い"),
        ("black", "黒い"),
        ("big", "大きい"),
        ("small", "小さい"),
        ("new", "新しい"),
        ("old", "古い,年をとった"),
        ("good", "良い"),
        ("happy", "幸せな"),
        ("hot", "暑い"),
        ("cold", "寒い,冷たい"),
        ("eat", "食べる"),
        ("drink", "飲む"),
        ("play", "遊ぶ,（スポーツを）する"),
        ("like", "好きだ"),
        ("go", "行く"),
        ("come", "来る"),
        ("see", "見る"),
        ("walk", "歩く"),
        ("run", "走る,経営する"),
        ("swim", "泳ぐ"),
        ("read", "読む"),
        ("write", "書く"),
        ("speak", "話す"),
        ("sing", "歌う"),
        ("open", "開ける"),
        ("close", "閉める"),
        ("sleep", "眠る"),
        ("bus", "バス"),
        ("car", "車"),
        ("train", "電車"),
        ("city", "都市"),
        ("country", "国"),
        ("music", "音楽"),
        ("song", "歌"),
        ("English", "英語"),
        ("name", "名前"),
    ]),
    ("中学英単語2", [
        ("question", "質問"),
        ("answer", "答え,答える"),
        ("problem", "問題"),
        ("idea", "考え"),
        ("reason", "理由"),
        ("example", "例"),
        ("language", "言語"),
        ("history", "歴史"),
        ("science", "科学"),
        ("culture", "文化"),
        ("future", "未来"),
        ("world", "世界"),
        ("village", "村"),
        ("library", "図書館"),
        ("hospital", "病院"),
        ("station", "駅"),
        ("museum", "博物館"),
        ("airport", "空港"),
        ("weather", "天気"),
        ("season", "季節"),
        ("holiday", "休日"),
        ("vacation", "休暇"),
        ("trip", "旅行"),
        ("plan", "計画"),
        ("message", "伝言"),
        ("letter", "手紙,文字"),
        ("dream", "夢"),
        ("heart", "心"),
        ("health", "健康"),
        ("money", "お金"),
        ("price", "値段"),
        ("important", "重要な"),
        ("difficult", "難しい"),
        ("easy", "簡単な"),
        ("different", "異なる"),
        ("famous", "有名な"),
        ("popular", "人気のある"),
        ("interesting", "興味深い"),
        ("beautiful", "美しい"),
        ("useful", "役に立つ"),
        ("careful", "注意深い"),
        ("dangerous", "危険な"),
        ("necessary", "必要な"),
        ("special", "特別な"),
        ("kind", "親切な,種類"),
        ("quiet", "静かな"),
        ("busy", "忙しい"),
        ("tired", "疲れた"),
        ("hungry", "空腹の"),
        ("remember", "覚えている"),
        ("forget", "忘れる"),
        ("understand", "理解する"),
        ("decide", "決める"),
        ("believe", "信じる"),
        ("explain", "説明する"),
        ("arrive", "到着する"),
        ("leave", "去る,残す"),
        ("visit", "訪問する"),
        ("invite", "招待する"),
        ("borrow", "借りる"),
        ("lend", "貸す"),
        ("build", "建てる"),
        ("carry", "運ぶ"),
        ("catch", "捕まえる"),
        ("choose", "選ぶ"),
        ("teach", "教える"),
        ("learn", "学ぶ"),
        ("practice", "練習する"),
        ("finish", "終える"),
        ("begin", "始める"),
        ("change", "変える"),
        ("grow", "成長する"),
        ("already", "すでに"),
        ("sometimes", "ときどき"),
        ("usually", "ふだんは"),
        ("together", "いっしょに"),
        ("during", "～の間に"),
        ("without", "～なしで"),
        ("through", "～を通り抜けて"),
    ]),
    ("高校英単語1", [
        ("achieve", "達成する"),
        ("acquire", "習得する"),
        ("adapt", "適応する"),
        ("admit", "認める"),
        ("afford", "～する余裕がある"),
        ("analyze", "分析する"),
        ("anxious", "不安な"),
        ("apparent", "明らかな"),
        ("appreciate", "感謝する,正しく評価する"),
        ("approach", "近づく,取り組み方"),
        ("assume", "想定する"),
        ("attitude", "態度"),
        ("authority", "権威"),
        ("available", "利用できる"),
        ("aware", "気づいている"),
        ("behavior", "ふるまい"),
        ("benefit", "利益"),
        ("capable", "能力がある"),
        ("challenge", "挑戦"),
        ("community", "地域社会"),
        ("compare", "比較する"),
        ("concentrate", "集中する"),
        ("conclusion", "結論"),
        ("confidence", "自信"),
        ("consider", "よく考える"),
        ("contribute", "貢献する"),
        ("convince", "納得させる"),
        ("crucial", "きわめて重要な"),
        ("decline", "衰える,断る"),
        ("deny", "否定する"),
        ("depend", "頼る"),
        ("determine", "決定する"),
        ("efficient", "効率的な"),
        ("eliminate", "取り除く"),
        ("emerge", "現れる"),
        ("emphasize", "強調する"),
        ("encourage", "励ます"),
        ("environment", "環境"),
        ("essential", "不可欠な"),
        ("evidence", "証拠"),
        ("evolve", "進化する"),
        ("exaggerate", "誇張する"),
        ("expand", "拡大する"),
        ("flexible", "柔軟な"),
        ("generate", "生み出す"),
        ("genuine", "本物の"),
        ("identify", "特定する"),
        ("ignore", "無視する"),
        ("imply", "ほのめかす"),
        ("indicate", "示す"),
        ("inevitable", "避けられない"),
        ("influence", "影響"),
        ("inspire", "奮い立たせる"),
        ("intend", "意図する"),
        ("interpret", "解釈する"),
        ("maintain", "維持する,主張する"),
        ("obvious", "明白な"),
        ("obtain", "手に入れる"),
        ("occupy", "占める"),
        ("opportunity", "機会"),
        ("perspective", "観点"),
        ("persuade", "説得する"),
        ("precise", "正確な"),
        ("prefer", "～のほうを好む"),
        ("principle", "原理"),
        ("prohibit", "禁止する"),
        ("pursue", "追求する"),
        ("recognize", "認識する"),
        ("reduce", "減らす"),
        ("reflect", "反射する,反映する"),
        ("reject", "拒否する"),
        ("rely", "当てにする"),
        ("require", "必要とする"),
        ("resist", "抵抗する"),
        ("resource", "資源"),
        ("significant", "重要な"),
        ("situation", "状況"),
        ("sufficient", "十分な"),
        ("survive", "生き残る"),
        ("sustain", "持続させる"),
        ("tend", "傾向がある"),
        ("vary", "さまざまである"),
        ("vast", "広大な"),
    ]),
]

# ---------------------------------------------------------------------------
# Maxims. The programs never show the last line, so a short closing line
# that can be spared stands at the end.
# ---------------------------------------------------------------------------

MAXIMS = [
    "継続は力なり",
    "千里の道も一歩から",
    "塵も積もれば山となる",
    "石の上にも三年",
    "急がば回れ",
    "雨垂れ石を穿つ",
    "好きこそ物の上手なれ",
    "習うより慣れろ",
    "学問に王道なし",
    "初心忘るべからず",
    "失敗は成功のもと",
    "為せば成る、為さねば成らぬ何事も",
    "今日できることを明日に延ばすな",
    "少年老い易く学成り難し",
    "一寸の光陰軽んずべからず",
    "百聞は一見に如かず",
    "聞くは一時の恥、聞かぬは一生の恥",
    "七転び八起き",
    "故きを温ねて新しきを知る",
    "知識は力なり",
    "努力に勝る天才なし",
    "桃栗三年柿八年",
    "読書百遍義自ずから見る",
    "鉄は熱いうちに打て",
    "ローマは一日にして成らず",
    "小さな積み重ねが、やがて大きな力になる",
    "今日覚えた一語が、明日の自信になる",
    "まちがえた単語こそ、いちばんの先生",
    "単語は毎日少しずつ",
]

# ---------------------------------------------------------------------------
# User list
# ---------------------------------------------------------------------------

USERS = ["ゲスト"]

# ---------------------------------------------------------------------------
# Help file
#   .title <title>            first line
#   .topic <topic title>      starts a topic (table of contents, file order)
#   .keywords <a>, <b>, ...   optional, right after .topic
#   other lines               body text; an empty line separates paragraphs
# ---------------------------------------------------------------------------

HELP_FILE_NAME = "クルミナさん.hlp"

HELP_TITLE = "クルミナさん ヘルプ"

HELP_TOPICS = [
    ("クルミナさんとは",
     ["クルミナさん", "概要", "飛べ!!クルミナさん"],
     """\
「クルミナさん」は、英単語を徹底的に覚えるためのスパルタ英単語暗記ソフトです。英単語を見て意味を思い出し、答えを確かめて、覚えていたかどうかを自分で判定します。判定の結果から単語ごとの難度が記録され、苦手な単語ほどくり返し出題されます。

問題は「中学英単語1」のような問題集（単語リスト）ごとに分かれています。問題集は自分で作って追加することもできます。

姉妹ソフトの「飛べ!!クルミナさん」は、同じ単語リストを使って遊べる三択の単語ゲームです。勉強の息抜きに、覚えた単語を試してみましょう。"""),

    ("起動から学習までの流れ",
     ["起動", "スプラッシュ", "流れ"],
     """\
クルミナさんを起動すると、まずスプラッシュ画面が表示されます。

続いてログイン画面が開きます。自分の名前を選んでログインしてください。

ログインすると問題の選択画面が開きます。学習する問題集と学習時間を選ぶと、単語の暗記（ドリル）が始まります。

学習の記録はユーザーごと、問題集ごとに保存されるので、次に起動したときは前回の続きから学習できます。"""),

    ("ログイン画面",
     ["ログイン", "新規登録", "削除", "ユーザー"],
     """\
ログイン画面には、登録されているユーザーの一覧が表示されます。

［新規登録］（Alt+N）：新しいユーザーを登録します。名前を入力すると一覧に追加されます。

［削除］（Alt+D）：一覧で選んだユーザーを削除します。

［ログイン］（Alt+S）：一覧で選んだユーザーとしてログインし、問題の選択画面へ進みます。

はじめて使うときは、付属の「ゲスト」でログインするか、自分の名前を新規登録してください。"""),

    ("問題の選択と学習時間",
     ["問題の選択", "問題集", "学習時間", "無制限", "5分間", "10分間"],
     """\
問題の選択画面では、一覧から学習する問題集を選びます。一覧は問題.txt に書かれた順に並んでいます。

学習時間は次の中から選べます。

無制限：時間を区切らずに学習します。

5分間：5分間だけ集中して学習します。

10分間：10分間だけ集中して学習します。

時間を決めて取り組むと、短い時間でも集中して単語を覚えられます。"""),

    ("単語の覚え方",
     ["ドリル", "答えの表示", "YES!!", "NO...", "この問題をスキップ"],
     """\
画面に英単語が表示されます。まず自分で意味を思い出してください。

思い出せたら［答えの表示］（Alt+A）を押して、日本語の意味を確かめます。

意味を正しく思い出せていたら［YES!!］を、思い出せなかったりまちがえたりしたら［NO...］を押します。すると次の単語に進みます。

答えを表示したあとでメニューの［問題］→［この問題をスキップ］（Alt+J）を選ぶか、ツールバーの［この問題をスキップ］ボタンを押すと、判定をせずに次の単語へ進みます。

正直に判定することが、効率よく覚えるいちばんの近道です。"""),

    ("難度とランプ",
     ["難度", "レベル", "ランプ", "自動モード", "手動難度モード", "要注意単語"],
     """\
単語にはそれぞれ1から5までの難度があります。1は「覚えた」、5は「最難」です。まだ一度も判定していない単語の難度は2です。

いま表示されている単語の難度は、ランプで表示されます。

ふだんは自動モードです。［YES!!］を押すと難度が下がり、［NO...］を押すと難度が上がります。

手動難度モードにすると、難度を自分で決められます。［難度を１つ上げる］［難度を１つ下げる］で難度を変えてください。

［要注意単語］を押すと、その単語の難度がすぐに5（最難）になります。何度もまちがえる単語や、特に覚えておきたい単語に使いましょう。"""),

    ("達成率",
     ["達成率", "覚えた"],
     """\
達成率は、問題集の単語のうち難度1（覚えた）になっている単語の割合です。

すべての単語を難度1にすると、達成率は100％になります。達成率100％を目指してがんばりましょう。"""),

    ("出題範囲の設定",
     ["出題範囲", "全範囲", "難度指定", "範囲"],
     """\
［出題範囲の設定］では、どの単語を出題するかを決めます。

範囲の終わり：1番目の単語から何番目の単語までを出題するかを指定します。1から問題集の最後の単語までの番号を指定できます。はじめは少ない数から始めて、覚えたら範囲を広げていくとよいでしょう。

全範囲：範囲内のすべての単語を出題します。

難度指定：範囲内の単語のうち、指定した難度以上の単語だけを出題します。たとえば難度4を指定すると、難度4と5の苦手な単語だけをくり返し練習できます。"""),

    ("一巡したとき・結果の表示",
     ["もう一度やりますか", "結果", "終了"],
     """\
出題範囲の単語をひととおり出し終わると、「もう一度やりますか？」とたずねられます。続けて学習するときは［はい］を、やめるときは［いいえ］を選びます。

学習を終えると結果の画面が表示されます。今回の学習の成果と達成率を確かめましょう。"""),

    ("単語のコピー",
     ["コピー", "クリップボード", "この問題をコピー", "出題範囲の全問題をコピー"],
     """\
単語と意味をクリップボードにコピーして、ほかのソフトに貼り付けることができます。単語帳を作ったり、印刷したりするのに便利です。

［この問題をコピー］：いま表示している単語とその意味をコピーします。

［出題範囲の全問題をコピー］：出題範囲に入っているすべての単語と意味をコピーします。"""),

    ("ファイルについて",
     ["ファイル", "問題.txt", "CSV", "ログイン.txt", "ログ", "格言.txt", "ランキング"],
     """\
クルミナさんは作業フォルダーにある次のファイルを使います。どのファイルもシフトJISのテキストファイルです。

問題.txt：問題集の一覧です。1行に1つずつ問題集の名前を書きます。

<問題集の名前>.csv：問題集の単語リストです。1行に「英単語,意味」の形で1語ずつ書きます。意味の中にコンマ（,）が入るときは、意味全体を " で囲みます。例：run,"走る,経営する"　なお、ファイルの最初の1行の単語は出題されません。

ログイン.txt：登録されているユーザーの一覧です。

<ユーザー名> <問題集の番号>.log：学習の記録です。1行に1語ずつ、単語の難度が書かれています。問題集の番号は問題.txt の先頭を0として数えた番号で、ユーザー名との間に空白が1つ入ります。例：「ゲスト 0.log」

格言.txt：画面に表示される、学習や努力についての格言です。1行に1つずつ書きます。

ﾗﾝｸ<番号>.txt：「飛べ!!クルミナさん」の問題集ごとの高得点の記録です。

自分の問題集を作るときは、<問題集の名前>.csv を作り、その名前を問題.txt に書き加えてください。"""),

    ("学習の記録",
     ["学習の記録", "履歴", "グラフ", "達成率の移り変わり"],
     """\
ドリルの画面のメニュー「その他」→「学習の記録」（Ctrl+L。結果の画面でも Ctrl+L）を選ぶと、問題集ごとの達成率と、選んだ問題集の達成率の移り変わり、難度ごとの単語数をグラフと表で見られます。

記録は、ドリルの画面を閉じるたびに1行ずつ増えます（<ユーザー名> <番号>.hst）。Esc キーで閉じます。"""),

    ("単語の読み上げ",
     ["読み上げ", "音声", "発音", "F3"],
     """\
ドリルの画面のメニュー「問題」→「単語を読み上げる」（F3、ツールバーのいちばん右のスピーカーのボタン）で、画面の英単語を読み上げます。「出題時に読み上げる」にチェックを付けると、新しい問題が出るたびに読み上げます。

ゲームでは S キーで問題の単語を読み上げます。

読み上げには音声合成エンジンが要ります。エンジンか英語の音声がないときはこのコマンドが使えなくなり、ツールチップにその理由が出ます。"""),

    ("問題集エディター",
     ["エディター", "問題集の編集", "kurumina-edit"],
     """\
問題集は「クルミナさん 問題集エディター」で作り、直せます。ドリルの画面のメニュー「その他」→「問題集の編集」で起動すると、今学習している問題集を開いた状態で始まります。

エディターでは、表計算ソフトからの貼り付け、CSV や KVTML のファイルからの取り込み、並べ替え、印刷と PDF への書き出し（単語の一覧・テスト・単語カード）ができます。エディターの中で F1 キーを押すと、エディターのヘルプが開きます。"""),

    ("学習中の問題集の書きかえ",
     ["書きかえ", "学習中", "記録の引き継ぎ", "問題.txt の並べかえ"],
     """\
問題集の単語は、クラスのだれかが学習している途中でも書きかえられます（エディターで保存しても、ふつうのエディターで直してもかまいません）。

学習中の人の記録は、そのとき学習している単語のまま残ります。その人が次にその問題集を開いたときに、記録が新しい単語に合わせて移ります。どの単語も難度を持ったまま新しい位置に移り、新しく加えた単語の難度は2になります。

問題.txt の問題集の順番を入れかえても、記録・履歴・ハイスコアは番号ではなく問題集の名前についていきます。"""),

    ("飛べ!!クルミナさん",
     ["ゲーム", "飛べ!!クルミナさん", "得点", "ボーナス", "サメ", "ランキング"],
     """\
「飛べ!!クルミナさん」は、英単語の意味を三つの中から選ぶゲームです。

英単語が表示されたら、正しい意味を三つの選択肢から選んでください。正解するとクルミナさんが上に飛び上がり、得点が入ります。続けて正解するほど、1問あたりの得点が大きくなります。まちがえるとクルミナさんは下に落ちてしまいます。

画面の上にある天井のラインまで届くと、ボーナスとして200点がもらえます。

画面には柱（ポスト）が立ち、下には水面があって、サメが待ちかまえています。落ちすぎないように、正解を続けてクルミナさんを飛ばし続けましょう。

得点の上位5位までは、問題集ごとにランキングに記録されます。"""),
]


# The editor's and the game's own help, opened by F1 in each program.
EDIT_HELP_FILE_NAME = "問題集エディター.hlp"
EDIT_HELP_TITLE = "クルミナさん 問題集エディター ヘルプ"
EDIT_HELP_TOPICS = [
    ("問題集エディターとは",
     ["エディター", "概要"],
     """\
「クルミナさん 問題集エディター」は、クルミナさんと飛べ!!クルミナさんで使う問題集を作り、直し、取り込むソフトです。

左に問題.txt の問題集の一覧、右に開いた問題集の見出しと、英単語と意味の表があります。起動すると、前回このフォルダーで開いていた問題集が開きます（はじめては一覧の最初の問題集）。"""),

    ("問題集の一覧",
     ["一覧", "追加", "名前の変更", "一覧から外す", "問題.txt"],
     """\
［追加］（Alt+A）で新しい問題集を一覧に加えると、その問題集がすぐに開きます。［名前の変更］［一覧から外す］［上へ］［下へ］で一覧を整え、［一覧を保存］（Ctrl+Shift+S）で問題.txt に書きます。"""),

    ("単語の表",
     ["表", "並べ替え", "元に戻す", "行の挿入", "検索"],
     """\
表の中でそのまま書きかえられます。行の挿入（Ctrl+I）、削除（Ctrl+Del）、移動（Alt+↑↓）、元に戻す（Ctrl+Z）、やり直し（Ctrl+Y）、検索（Ctrl+F、F3）ができます。

列の見出し（英単語・意味）をクリックすると、その列の順に並べ替えます。もう一度クリックすると逆の順になります。並べ替えも Ctrl+Z で元に戻せます。"""),

    ("貼り付けと取り込み",
     ["貼り付け", "取り込み", "CSV", "KVTML", "列", "見出し"],
     """\
表計算ソフトからコピーした行は Ctrl+V で、ファイルは Ctrl+O で取り込めます。

3列以上あるときは、取り込みの確認の画面で英単語の列と意味の列を選びます。選んだ列は次の貼り付けでも使われます。1行目が列の名前のときは、問題集の見出しにするか、取り込まないかを選べます。

意味（または英単語）が空の行も取り込まれ、表に色が付きます。空のままでは保存できないので、保存する前に入力してください。"""),

    ("印刷と PDF",
     ["印刷", "PDF", "テスト", "単語カード", "Ctrl+P"],
     """\
「ファイル」→「印刷」（Ctrl+P）と「PDFに書き出す」で、開いている問題集を紙や PDF にできます。

一覧：見出しと、番号付きの英単語と意味の表です。

テスト：英単語の順番を入れかえ、意味の欄（または英単語の欄）を空けた問題用紙です。名前と日付の欄があり、解答は別のページに付きます。版の数を決めると、順番の違う問題用紙を何種類も作れます。どの版にも小さく番号（シード）が印刷され、同じ番号からは同じ順番の版をもう一度作れます。

単語カード：表に英単語、裏に意味のカードです。両面印刷すると表と裏がそろいます。

用紙は A4 で、B4 と Letter も選べます。"""),

    ("保存と学習の記録",
     ["保存", "学習の記録", "UTF-8"],
     """\
Ctrl+S で問題集を保存します。保存すると、学習者の難度・履歴・ハイスコアは単語と問題集に合わせて移ります。学習中の人の記録は、その人が次に問題集を開いたときに移ります。

Shift_JIS で表せない文字があるときは、UTF-8 で保存するかどうかを聞きます。"""),
]

JUMP_HELP_FILE_NAME = "飛べ!!クルミナさん.hlp"
JUMP_HELP_TITLE = "飛べ!!クルミナさん ヘルプ"
JUMP_HELP_TOPICS = [
    ("遊びかた",
     ["遊びかた", "三択", "得点"],
     """\
英単語が出たら、正しい意味を三つの中から選んでください（1・2・3 のキーか、マウスで選べます）。正解するとクルミナさんが上昇して得点が入り、続けて正解するほど得点が増えます。まちがえると落ちていきます。

左の端に着くか、柱にぶつかるか、水に落ちて食べられるとゲーム終了です。"""),

    ("ハイスコア",
     ["ハイスコア", "ランキング", "名前"],
     """\
問題集ごとに上位5人のハイスコアが残ります。ハイスコアに入ったら名前（20文字まで）を入力してください。入力した名前はすぐに保存されます。"""),

    ("単語の読み上げ",
     ["読み上げ", "S キー"],
     """\
S キーで問題の英単語を読み上げます。音声合成エンジンがないときは読み上げません。"""),

    ("問題集",
     ["問題集", "問題.txt"],
     """\
問題集はクルミナさんと同じものを使います。問題集はクルミナさん 問題集エディターで作り、直せます。"""),
]


# ---------------------------------------------------------------------------

FORBIDDEN_NAME_CHARS = set('/\\:*?"<>|')


def check_set_name(name):
    if not name or name != name.strip():
        raise ValueError("bad set name (spaces): %r" % name)
    if ".." in name or FORBIDDEN_NAME_CHARS & set(name) or "," in name:
        raise ValueError("bad set name: %r" % name)


def check_words(name, words):
    if not 40 <= len(words) <= 120:
        raise ValueError("%s: %d records" % (name, len(words)))
    seen_words = set()
    seen_meanings = set()
    for word, meaning in words:
        if not word or "," in word or '"' in word or word != word.strip():
            raise ValueError("%s: bad word %r" % (name, word))
        if not meaning or '"' in meaning or meaning != meaning.strip():
            raise ValueError("%s: bad meaning %r" % (name, meaning))
        if word in seen_words:
            raise ValueError("%s: duplicate word %r" % (name, word))
        if meaning in seen_meanings:
            raise ValueError("%s: duplicate meaning %r" % (name, meaning))
        seen_words.add(word)
        seen_meanings.add(meaning)


def csv_line(word, meaning):
    if "," in meaning:
        meaning = '"' + meaning + '"'
    return word + "," + meaning


def help_lines(title_line=None, topics=None):
    lines = [".title " + (title_line or HELP_TITLE)]
    for title, keywords, body in (topics or HELP_TOPICS):
        lines.append(".topic " + title)
        if keywords:
            for kw in keywords:
                if "," in kw:
                    raise ValueError("keyword holds a comma: %r" % kw)
            lines.append(".keywords " + ", ".join(keywords))
        for line in body.split("\n"):
            if line.startswith("."):
                raise ValueError("body line looks like a command: %r" % line)
            lines.append(line)
    return lines


def write_lines(path, lines):
    for line in lines:
        if "\r" in line or "\n" in line:
            raise ValueError("%s: line holds a line break" % path)
    if lines and lines[-1] == "":
        raise ValueError("%s: empty last line" % path)
    data = "".join(line + EOL for line in lines).encode(ENCODING, errors="strict")
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d lines)" % (path, len(lines)))


def main(argv):
    if len(argv) > 2:
        sys.stderr.write("usage: make_sample_data.py [TARGET_DIR]\n")
        return 2
    if len(argv) == 2:
        target = argv[1]
    else:
        here = os.path.dirname(os.path.abspath(__file__))
        target = os.path.normpath(os.path.join(here, "..", "..", "data"))
    os.makedirs(target, exist_ok=True)

    names = [name for name, _ in SETS]
    if len(set(names)) != len(names):
        raise ValueError("duplicate set name")
    for name, words in SETS:
        check_set_name(name)
        check_words(name, words)
    if not 24 <= len(MAXIMS) <= 100:
        raise ValueError("maxim count %d" % len(MAXIMS))

    write_lines(os.path.join(target, "問題.txt"), names)
    for name, words in SETS:
        write_lines(os.path.join(target, name + ".csv"),
                    [csv_line(w, m) for w, m in words])
    write_lines(os.path.join(target, "格言.txt"), MAXIMS)
    write_lines(os.path.join(target, "ログイン.txt"),
                ['"' + user + '"' for user in USERS])
    write_lines(os.path.join(target, HELP_FILE_NAME), help_lines())
    write_lines(os.path.join(target, EDIT_HELP_FILE_NAME), help_lines(EDIT_HELP_TITLE, EDIT_HELP_TOPICS))
    write_lines(os.path.join(target, JUMP_HELP_FILE_NAME), help_lines(JUMP_HELP_TITLE, JUMP_HELP_TOPICS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
