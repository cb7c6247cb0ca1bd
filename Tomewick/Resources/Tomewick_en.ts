<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <!-- The application menu; %1 is the application name. -->
    <message id="AppMenuAbout">
        <source>About %1</source>
        <translation>About %1</translation>
    </message>
    <message id="AppMenuQuit">
        <source>Quit %1</source>
        <translation>Quit %1</translation>
    </message>
    <!-- A later start whose data folder a stuck program holds; %1 is the application name, %2 the folder. -->
    <message id="AlreadyRunningNotAnswering">
        <source>%1 is already running on the data folder %2 and does not answer.</source>
        <translation>%1 is already running on the data folder %2 and does not answer.</translation>
    </message>
    <!-- The About window: a text followed by the version or the address keeps its trailing blank. -->
    <message id="AboutVersion">
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message id="AboutAcknowledgments">
        <source>Acknowledgments</source>
        <translation>Acknowledgments</translation>
    </message>
    <message id="AboutLicenseAgreement">
        <source>License Agreement</source>
        <translation>License Agreement</translation>
    </message>
    <message id="AboutEmail">
        <source>Email: </source>
        <translation>Email: </translation>
    </message>
</context>
</TS>
