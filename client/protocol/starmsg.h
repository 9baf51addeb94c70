#pragma once

class RecordReader;

// Message 169's records for a master's own windows, each made on first use: the star
// window (12) and the declaration editor (13).
void OnStarLevel(const RecordReader& r);
void OnDeclarationOpen(const RecordReader& r);
