#!/usr/bin/env python3
"""Writes resources.json, the resource service's sample catalogue (run from this folder)."""
import json

# The nine early-education categories in the order and with the codes of the app's grid:
# the code a tile sends names that tile's resources.
categories = [
    ("T0112", "睡前故事", ["月亮船", "小熊的枕头", "星星的被子", "会唱歌的云", "小刺猬的晚安", "萤火虫的灯笼",
                        "睡不着的小猫头鹰", "月亮婆婆", "彩虹桥", "小船摇啊摇", "雪人的梦", "小鹿找妈妈"]),
    ("T0113", "儿歌童谣", ["小星星", "两只老虎", "小燕子", "拔萝卜", "数鸭子", "小兔子乖乖", "找朋友", "蜗牛与黄鹂鸟",
                        "丢手绢", "种太阳", "捉泥鳅", "世上只有妈妈好"]),
    ("T0101", "故事王国", ["小猪盖房子", "龟兔赛跑", "小马过河", "乌鸦喝水", "狼来了", "司马光砸缸"]),
    ("T0095", "国学启蒙", ["三字经", "弟子规", "千字文", "百家姓", "孔融让梨"]),
    ("T0096", "唐诗宋词", ["咏鹅", "静夜思", "春晓", "悯农", "登鹳雀楼", "游子吟"]),
    ("T0114", "儿童绘本", ["小熊过生日", "彩虹色的花", "会飞的帽子", "我的幼儿园", "小猫钓鱼"]),
    ("T0115", "宝宝英语", ["Hello Song", "ABC 字母歌", "Colors 颜色", "Animals 动物", "Numbers 数字"]),
    ("T0116", "科普益智", ["水的旅行", "种子发芽了", "影子在哪里", "磁铁的秘密", "会变的月亮"]),
    ("T0100", "学前课堂", ["认识钟表", "10 以内的加法", "拼音 a o e", "认识人民币", "整理书包"]),
]
groups = ["G02", "G03", "G16", "G17"]
group_names = {"G02": "1-3岁", "G03": "3-4岁", "G16": "4-5岁", "G17": "5-6岁"}

resources = []
rid = 10001
icon = 0
for ci, (code, cname, titles) in enumerate(categories):
    species = "T11,T028,%s;" % code
    for gi, grade in enumerate(groups):
        if code == "T0100" and grade == "G17":
            continue  # one age group without any resource
        if code == "T0113" and grade == "G02":
            videos = 23
        else:
            videos = 3 + (ci + gi) % 3
        for n in range(videos):
            title = titles[n % len(titles)]
            if n >= len(titles):
                title = "%s（%d）" % (title, n // len(titles) + 1)
            # Every video is an MP4 (no Flash item: nothing on the phone plays one); odd ones end
            # in ".MP4", which the app downloads before playing instead of streaming.
            ext = "MP4"
            url = "{RESOURCE}/media/%d%s" % (rid, ".MP4" if n % 2 else ".mp4")
            resources.append({
                "ResourceId": str(rid), "ResourceName": "%s %s" % (cname, title) if n % 4 == 3 else title,
                "ResourceUrl": url, "ResourceIcon": "{RESOURCE}/pictures/resource-%d.png" % (icon % 12),
                "ExtensionName": ext, "Duration": "%02d:%02d" % (2 + (rid % 5), (rid * 7) % 60) if n else "03:25",
                "Browse_count": 37 + (rid * 13) % 2000, "ResourceSpeciesId": species, "GradeId": grade,
                "GradeName": group_names[grade]})
            rid += 1
            icon += 1
        for n in range(2 + gi % 2):
            title = titles[(n + 1) % len(titles)]
            resources.append({
                "ResourceId": str(rid), "ResourceName": title, "ResourceUrl": "{RESOURCE}/media/%d.mp3" % rid,
                "ResourceIcon": "{RESOURCE}/pictures/resource-%d.png" % (icon % 12), "ExtensionName": "MP3",
                "Duration": "%02d:%02d" % (1 + rid % 4, (rid * 11) % 60), "Browse_count": 12 + (rid * 7) % 900,
                "ResourceSpeciesId": species, "GradeId": grade, "GradeName": group_names[grade]})
            rid += 1
            icon += 1

classroom_titles = {
    "T11,T011;": ("0501", ["手指游戏：五只小鸭", "律动：开火车", "儿歌表演：小手拍拍", "音乐游戏：抢椅子", "歌曲：上学歌", "舞蹈：快乐的小鸟"]),
    "T11,T012;": ("0502", ["绘本：好饿的毛毛虫", "故事：三只小猪", "看图说话：春天来了", "绕口令：四和十", "儿歌：家", "诗歌：风"]),
    "T11,T021;": ("0503", ["认识数字 5", "按颜色分类", "有趣的沉浮", "认识钟表", "量一量", "图形宝宝"]),
    "T11,T017;": ("0506", ["洗手七步法", "我会穿衣服", "牙齿健康", "不挑食", "安全乘车"]),
    "T11,T028;": ("0507", ["亲子游戏：运球", "早教：认识水果", "早教：认识动物", "早教：听声音", "早教：颜色配对"]),
}
classroom = []
vid = 50001
for species, (column, titles) in classroom_titles.items():
    for n in range(14):
        title = titles[n % len(titles)] + ("" if n < len(titles) else "（%d）" % (n // len(titles) + 1))
        item = {
            "ResourceName": title, "Res_length": "%02d:%02d" % (3 + n % 6, (vid * 17) % 60),
            "Res_image": "{RESOURCE}/pictures/resource-%d.png" % (vid % 12),
            "Res_address": "{RESOURCE}/media/%d.mp4" % vid, "Browse_count": 120 + (vid * 31) % 5000,
            "Resource_species_id": species, "Column": column, "ResourceId": vid,
            "Res_address_m3u8": "{RESOURCE}/media/%d.m3u8" % vid if n % 3 else None,
            "Res_image_m3u8": "{RESOURCE}/pictures/resource-%d.png" % (vid % 12) if n % 3 else None,
        }
        classroom.append(item)
        vid += 1

species = {
    "T11,T011;": [("T11,T011,T0111;", "音乐", ["儿歌", "律动", "音乐游戏"]), ("T11,T011,T0112;", "舞蹈", ["民族舞", "韵律操"]),
                  ("T11,T011,T0113;", "歌曲欣赏", []), ("T11,T011,T0114;", "乐器", [])],
    "T11,T012;": [("T11,T012,T0121;", "故事", ["童话", "寓言", "成语故事"]), ("T11,T012,T0122;", "绘本", ["情绪", "习惯"]),
                  ("T11,T012,T0123;", "诗歌", [])],
    "T11,T021;": [("T11,T021,T0211;", "数学", ["数与量", "图形", "分类"]), ("T11,T021,T0212;", "科学", ["自然", "实验"])],
    "T11,T017;": [("T11,T017,T0171;", "生活习惯", []), ("T11,T017,T0172;", "安全自护", []), ("T11,T017,T0173;", "健康饮食", [])],
    "T11,T028;": [("T11,T028,T0281;", "亲子游戏", ["室内游戏", "户外游戏"]), ("T11,T028,T0282;", "早教课程", ["感官", "语言", "动作"])],
}
species_out = {code: [{"code": g[0], "name": g[1], "items": g[2]} for g in groups_] for code, groups_ in species.items()}

with open("resources.json", "w", encoding="utf-8") as f:
    json.dump({"resources": resources, "classroom": classroom, "species": species_out}, f, ensure_ascii=False, indent=1)
    f.write("\n")
print(len(resources), "resources,", len(classroom), "classroom videos")
