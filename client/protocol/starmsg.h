#pragma once

class DeclarationWnd;
class RecordReader;
class StarPromoteWnd;
class TribeStore;

// Message 169's records for a master's own windows, each made on first use: the star
// window (12) and the declaration editor (13).
void OnStarLevel(const RecordReader& r);
void OnDeclarationOpen(const RecordReader& r);
// The star and declaration records read for their windows: the star level is the byte
// after the sub-type (into the store, and the window shows); a non-zero byte there opens
// the editor.
void ReadStarLevel(const RecordReader& r, TribeStore& store, StarPromoteWnd& w);
void ReadDeclarationOpen(const RecordReader& r, DeclarationWnd& w);
