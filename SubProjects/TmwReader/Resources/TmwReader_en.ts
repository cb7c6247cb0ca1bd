<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <!-- Source names shown in the chooser, one per source kind. -->
    <!-- The chooser's change-source button. -->
    <message id="BookSourceChange">
        <extracomment>Change</extracomment>
        <source>Change</source>
        <translation>Change</translation>
    </message>
    <message id="BookSource_none">
        <extracomment>none</extracomment>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message id="BookSource_easou">
        <extracomment>easou</extracomment>
        <source>Easou</source>
        <translation>Easou</translation>
    </message>
    <message id="BookSource_leidian">
        <extracomment>leidian</extracomment>
        <source>Leidian</source>
        <translation>Leidian</translation>
    </message>
    <message id="BookSource_sogou">
        <extracomment>sogou</extracomment>
        <source>Sogou</source>
        <translation>Sogou</translation>
    </message>
    <message id="BookSource_zarazo">
        <extracomment>zarazo</extracomment>
        <source>Aggregated chapters</source>
        <translation>Aggregated chapters</translation>
    </message>
    <message id="BookSource_zhineng">
        <extracomment>zhineng</extracomment>
        <source>Smart mode</source>
        <translation>Smart mode</translation>
    </message>
    <message id="BookSource_shenma">
        <extracomment>shenma</extracomment>
        <source>Shenma</source>
        <translation>Shenma</translation>
    </message>
    <message id="BookSource_soso">
        <extracomment>soso</extracomment>
        <source>Soso</source>
        <translation>Soso</translation>
    </message>
    <message id="BookSource_baidu">
        <extracomment>baidu</extracomment>
        <source>Baidu web search</source>
        <translation>Baidu web search</translation>
    </message>
    <message id="BookSource_tieba">
        <extracomment>tieba</extracomment>
        <source>Baidu Tieba</source>
        <translation>Baidu Tieba</translation>
    </message>
    <!-- The reader's notice when the current source gives nothing to show. -->
    <message id="ReaderNoticeNoChapters">
        <extracomment>The current source's chapter list came back empty.</extracomment>
        <source>This source has no chapters.</source>
        <translation>This source has no chapters.</translation>
    </message>
    <message id="ReaderNoticeChapterListFailed">
        <extracomment>The current source's chapter list could not be loaded.</extracomment>
        <source>This source's chapter list could not be loaded.</source>
        <translation>This source's chapter list could not be loaded.</translation>
    </message>
    <message id="ReaderNoticeChapterListUnaskable">
        <extracomment>The current source's chapter list cannot be asked for: the source's id on its site lacks a part, so no request is made (a reload makes none either).</extracomment>
        <source>This source's chapter list cannot be asked for: its id on the site is incomplete.</source>
        <translation>This source's chapter list cannot be asked for: its id on the site is incomplete.</translation>
    </message>
    <message id="ReaderNoticeChapterFailed">
        <extracomment>The shown chapter's text failed to load.</extracomment>
        <source>This chapter could not be loaded.</source>
        <translation>This chapter could not be loaded.</translation>
    </message>
    <message id="ReaderNoticeWayOn">
        <extracomment>Second line of the reader's notice: what the reader can do.</extracomment>
        <source>Choose another source from the list button, or reload.</source>
        <translation>Choose another source from the list button, or reload.</translation>
    </message>
    <message id="ReaderNoticeOtherSource">
        <extracomment>Second line of the reader's notice when reloading cannot help: what the reader can do.</extracomment>
        <source>Choose another source from the list button.</source>
        <translation>Choose another source from the list button.</translation>
    </message>
    <message id="ReaderSaveHeld">
        <extracomment>Told once when a reading position cannot be saved because another program is using the data file.</extracomment>
        <source>Reading positions cannot be saved yet: another program is using Tomewick's data file. The places you read are kept, and stored once the file is free.</source>
        <translation>Reading positions cannot be saved yet: another program is using Tomewick's data file. The places you read are kept, and stored once the file is free.</translation>
    </message>
    <message id="ReaderPlaceHeld">
        <extracomment>Told once when a book opened at its start because another program is using the data file, so whether it has a stored place is not known yet.</extracomment>
        <source>Another program is using Tomewick's data file, so this book opened at its start: a place stored for it cannot be read yet. If one is stored, the book goes there once the file is free, and from then on your places are stored.</source>
        <translation>Another program is using Tomewick's data file, so this book opened at its start: a place stored for it cannot be read yet. If one is stored, the book goes there once the file is free, and from then on your places are stored.</translation>
    </message>
    <message id="ReaderPlaceKeptSourcesFailed">
        <extracomment>Footer line while a book's sources could not be loaded, so it opened on another source than the one of its stored place, which is kept until they load.</extracomment>
        <source>Sources not loaded: your place is kept. Reload to retry.</source>
        <translation>Sources not loaded: your place is kept. Reload to retry.</translation>
    </message>
    <message id="ChooserSiteListFailed">
        <extracomment>The chooser's smart-mode panel: its list of sites could not be loaded.</extracomment>
        <source>The list of sites could not be loaded. Refresh to try again.</source>
        <translation>The list of sites could not be loaded. Refresh to try again.</translation>
    </message>
    <message id="ChooserChapterListFailed">
        <extracomment>The chooser's chapter list: the listed source's chapter list could not be loaded.</extracomment>
        <source>The chapter list could not be loaded. Refresh to try again.</source>
        <translation>The chapter list could not be loaded. Refresh to try again.</translation>
    </message>
    <message id="ChooserSourcesFailed">
        <extracomment>The chooser's source list: the book's sources could not be loaded, so only the program's own sources are listed.</extracomment>
        <source>The book's sources could not be loaded. Refresh to try again.</source>
        <translation>The book's sources could not be loaded. Refresh to try again.</translation>
    </message>
    <message id="ReaderSaveFailed">
        <extracomment>Told once when a reading position cannot be saved; %1 is the storage's own reason.</extracomment>
        <source>Reading positions cannot be saved: %1. Saving is tried again on its own; until it works, the place you read is kept while the program runs.</source>
        <translation>Reading positions cannot be saved: %1. Saving is tried again on its own; until it works, the place you read is kept while the program runs.</translation>
    </message>
</context>
</TS>
