<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="furniture" tilewidth="96" tileheight="96" spacing="0" margin="0" tilecount="16" columns="8">
 <image source="../tiles/furniture.png" width="768" height="192"/>
</tileset>
