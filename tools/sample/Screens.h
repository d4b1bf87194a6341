// The sample game's screens beyond the title, the loading screen and the
// slot machine: each writes its pictures, sounds and movies, and its own
// scene script, which the main script appends.
#pragma once

#include <string>
#include <vector>

#include "Output.h"
#include "ScreenArt.h"

// The start count-down before a slot game: its background, the digits 1 to
// 4 and its two sounds. Script: data\countdown.txt, from @カウントダウン
// to the machine's @スロット.
void WriteCountDown(TOutput& out);
std::string CountDownScript();

// The ranking: before a slot game the connection check, the server's date
// and the day's setting (@本日の営業, then @ロード); after it the
// registration under a name and a mail (@ランキング登録, then @タイトル).
// Script: data\ranking.txt.
void WriteRanking(TOutput& out);
std::string RankingScript();

// The picture quiz: its rules page (scrolling), the question board, the
// time lamps, the answer marks, the illustrations, the digit sheet, the
// certificates and the voices. Script: data\quiz.txt, from @クイズ back to
// @タイトル.
void WriteQuiz(TOutput& out);
std::string QuizScript();

// The settings: pages for the game pad's vibration and the full screen,
// the picture adjust, and the theatre's picture quality and volumes.
// Script: data\settings.txt, from @設定 back to @タイトル.
void WriteSettings(TOutput& out);
std::string SettingsScript();

// The movie theatre on the scene viewer: five scenes of generated movies
// with their sub-window movies, camera paths, timer, gauge, three volume
// banks with pips, two voice tracks, effects, ambience, a vibration track
// and the quality switch. Script: data\theatre.txt, from @シアター back to
// @タイトル.
void WriteTheatre(TOutput& out);
std::string TheatreScript();
// The settings' theatre page: its buttons (the volume words with their
// pips and the quality switch), the layers the viewer binds there (a small
// screen, the gauge, the pips, the quality strip) and the viewer's lines.
std::vector<screen::TButton> TheatrePreviewButtons();
std::string TheatrePreviewLayers();
std::string TheatrePreviewViewer();
std::vector<TLabel> TheatrePreviewLabels();  // the volume banks' names
