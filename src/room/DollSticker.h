#pragma once
// A saved doll alone as a sticker: a transparent PNG cropped to the doll, in the pictures
// folder beside the room's pictures.
#include <ctime>
#include <memory>
#include <string>

#include "data/LocalData.h"
#include "engine/picture/PictureWriter.h"

namespace engine { class Node; }

// The sticker's file name: the room picture's name with "_sticker.png" for its extension.
std::string StickerFileName(const std::tm& local);
// Builds `doll` under `parent` for one moment, takes it alone on a transparent picture the
// size of the screen, crops it to its visible pixels and queues it for `path`. The job, or
// nullptr (logged) when nothing could be drawn.
engine::PictureWriter::JobPtr TakeSticker(engine::Node& parent, const LocalRoleData& doll, const std::string& path);
